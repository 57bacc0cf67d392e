#pragma once

#include <QList>
#include <QRect>

// How a control is placed when its parent's client area changes size.
enum class Align { None, Top, Bottom, Left, Right, Client };

// Places aligned controls in `client`, edge by edge: first the top-aligned ones, then the
// bottom-, left- and right-aligned ones, each group in stored order, and last the
// client-aligned ones. Each edge control takes its edge of what remains, at its own height or
// width; a client-aligned one takes the rest. A client-aligned control for which nothing
// remains keeps `previous`, its bounds before.
QList<QRect> alignControls(const QRect &client, const QList<Align> &aligns, const QList<QRect> &previous);
