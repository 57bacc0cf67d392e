#pragma once

#include <QtGui/qtguiglobal.h>

namespace rootwindow {

// Sends the questions below without waiting for their answers, when the program runs on X11.
// Asking again does nothing.
void ask();

} // namespace rootwindow

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include <QList>

#include <xcb/xcb.h>

#include <cstdint>
#include <initializer_list>

// What the program's X11 parts ask the X server and the window manager about the desktop as a
// whole, and the messages they send to the window manager through the root window. While the
// program starts, every wait for the X server delays its first picture: so the atoms are asked
// for together, at once when the application starts, and what the window manager says of
// itself is asked as soon as they are known; both answers travel while the program builds its
// windows and are read when first needed.
namespace rootwindow {

enum class Atom {
    WmState,
    WmChangeState,
    WmProtocols,
    WmDeleteWindow,
    WmTakeFocus,
    MotifWmHints,
    NetSupported,
    NetSupportingWmCheck,
    NetWmState,
    NetWmStateSkipTaskbar,
    NetWmIcon,
    NetRequestFrameExtents,
    NetFrameExtents,
    NetActiveWindow,
};

// Qt's connection to the X server; null when the program does not run on X11.
xcb_connection_t *connection();
// The root window of the display's only screen, or none.
xcb_window_t root();

// The atom of `which`, or none where the X server did not answer.
xcb_atom_t atom(Atom which);

// What the window manager says of itself on the root window: its check window (none where no
// window manager runs that follows the extended hints) and the hints it supports. The answer
// asked for at the start serves the start; after the first picture it is asked anew each
// time, since a window manager may have been replaced meanwhile.
struct WindowManager
{
    xcb_window_t check = XCB_WINDOW_NONE;
    QList<xcb_atom_t> supported;
};
WindowManager windowManager();

// A client message about `window` to the window manager, as the extended hints send them.
void sendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data);

// The 32-bit values of a property from its reply, which is freed; empty when the property is
// not set or has another type.
QList<uint32_t> values(xcb_get_property_reply_t *reply, xcb_atom_t type);

} // namespace rootwindow

#endif
