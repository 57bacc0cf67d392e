#pragma once

#include <QMargins>
#include <QRect>
#include <functional>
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

// Asks the window manager which frame it will put around the not yet mapped `window`, without
// waiting for the answer.
void askFrameExtents(QWidget *window);

// Looks for the window manager's answer to askFrameExtents() for `window`, not yet mapped
// (asking first where that was not called), and hands it to `answered`: at once where it is
// there already or no window manager will give one (nothing then); else from the event loop,
// once the window manager has answered, or with nothing once it has not within a second. Not
// at all if the window goes first. Nothing waits meanwhile: the loop runs on.
void requestFrameExtents(QWidget *window, std::function<void(std::optional<QMargins>)> answered);

// Where the X server has the client area of the mapped `window`, in screen coordinates, and
// makes Qt take that as the window's place and size. For a window manager that placed the
// window while mapping it without telling the window itself: Qt would go on placing menus by
// what it last heard. Nothing where the place cannot be read.
std::optional<QRect> syncPlaceFromServer(QWidget *window);

} // namespace windowframe
