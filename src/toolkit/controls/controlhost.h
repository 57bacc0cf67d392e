#pragma once

#include "controls/modalresult.h"

#include <QObject>
#include <QRect>
#include <QWidget>

// What a control asks of the window it is placed in. The toolkit's windows answer; a control
// in any other window asks nothing.
class ControlHost
{
public:
    // A pressed button with a modal result sets it on its window.
    virtual void setModalResult(TModalResult result) = 0;
    // A control that sized itself (a picture taking its picture's size) makes these its stored
    // bounds, which the window's scaling and alignment work from.
    virtual void storeControlBounds(QWidget *control, const QRect &bounds) = 0;

protected:
    ~ControlHost() = default;
};

#define ControlHost_iid "tabli.toolkit.ControlHost"
Q_DECLARE_INTERFACE(ControlHost, ControlHost_iid)

// The host of the window that `widget` is in; null when that window is none of the toolkit's.
inline ControlHost *hostOf(const QWidget *widget)
{
    return qobject_cast<ControlHost *>(widget->window());
}
