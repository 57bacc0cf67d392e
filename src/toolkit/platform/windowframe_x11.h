#pragma once

#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

// What the window manager is told about a window's frame on X11 beyond what Qt tells it. On
// any other platform, or built without the X libraries, only the dialog's going back from a
// full screen remains.
namespace windowframe {

// Gives `dialog` a fixed dialog frame for every showing: the window manager offers moving and
// closing only (no sizing, full screen, minimising or maximising), and the title bar carries
// no icon and no menu button; the system menu stays reachable from the keyboard. Where the
// window manager fills the screen with it anyway, the dialog goes back at once.
void keepDialogFrame(QWidget *dialog);

// Asks the window manager which frame it will put around the not yet mapped `window` and waits
// briefly for the answer. Nothing when there is no window manager or it does not answer.
std::optional<QMargins> requestFrameExtents(QWidget *window);

// Where the X server has the client area of the mapped `window`, in screen coordinates, and
// makes Qt take that as the window's place and size. For a window manager that placed the
// window while mapping it without telling the window itself: Qt would go on placing menus by
// what it last heard. Nothing where the place cannot be read.
std::optional<QRect> syncPlaceFromServer(QWidget *window);

} // namespace windowframe
