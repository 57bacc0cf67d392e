#pragma once

#include <QRect>

class QObject;
class QWindow;

// Keeps Qt's idea of where the program's windows are on an X11 screen true to the server, for
// the menus that open at places worked out from it. Does nothing elsewhere.
void keepWindowPlacesTrue(QObject *owner);

// Tells Qt that the X server has the client area of the mapped top-level `window` at `place`, in
// screen coordinates, without moving it: the one way the program corrects Qt's idea of a
// window's place. Qt takes it once the X server has passed the notice back. Does nothing
// elsewhere.
void tellWindowPlace(QWindow *window, const QRect &place);
