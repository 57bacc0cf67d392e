#include "platform/windowframe_x11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include "platform/rootwindow_x11.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace {

// Motif window-manager hints: which functions the window manager offers, and which parts of
// the frame it draws.
constexpr uint32_t MotifHintFunctions = 1u << 0;
constexpr uint32_t MotifHintDecorations = 1u << 1;
constexpr uint32_t MotifFunctionMove = 1u << 2;
constexpr uint32_t MotifFunctionClose = 1u << 5;
constexpr uint32_t MotifDecorBorder = 1u << 1;
constexpr uint32_t MotifDecorTitle = 1u << 3;

// How long a window manager that says it answers frame-extent requests may take. It only
// runs out for one that does not keep its word; the frame is then applied once it is known.
constexpr int FrameExtentsDeadlineMs = 1000;
// Looks at the answer come often while a window manager answers as they do, within a
// fraction of a millisecond, and seldom once it is late, so that a slow one is not flooded.
constexpr unsigned long FrameExtentsLookIntervalUs = 50;
constexpr unsigned long FrameExtentsLateLookIntervalUs = 1000;
constexpr int FrameExtentsPromptMs = 5;

using rootwindow::Atom;
using rootwindow::atom;
using rootwindow::connection;
using rootwindow::root;
using rootwindow::values;

// Qt writes its own hints, which always offer sizing, whenever it creates the window or
// changes its flags; these are written over them before every mapping.
void writeDialogHints(QWidget *dialog)
{
    xcb_connection_t *c = connection();
    if (!c || !dialog->isWindow())
        return;
    const auto window = static_cast<xcb_window_t>(dialog->winId());
    const xcb_atom_t motif = atom(Atom::MotifWmHints);
    // Without the menu decoration the title bar shows no icon and no menu button; the
    // window manager's keys still open the system menu, which then offers what the
    // functions allow.
    const uint32_t hints[5] = {MotifHintFunctions | MotifHintDecorations, MotifFunctionMove | MotifFunctionClose,
                               MotifDecorBorder | MotifDecorTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5, hints);
    // Window managers that draw a window-menu button anyway take its picture from here.
    xcb_delete_property(c, window, atom(Atom::NetWmIcon));
    xcb_flush(c);
}

} // namespace

namespace windowframe {

std::optional<QMargins> requestFrameExtents(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t rootWindow = root();
    if (!c || rootWindow == XCB_WINDOW_NONE || !window->isWindow())
        return std::nullopt;
    // This runs while the program starts, before its window can show: every wait for the X
    // server counts there. The atoms and the root window's word on the window manager were
    // asked for when the application started. The request goes out before the window
    // manager's support for it is checked (one that does not know it ignores it), and the
    // check window's own word travels with the first look at the answer.
    const xcb_atom_t request = atom(Atom::NetRequestFrameExtents);
    const xcb_atom_t extents = atom(Atom::NetFrameExtents);
    const xcb_atom_t check = atom(Atom::NetSupportingWmCheck);
    const auto id = static_cast<xcb_window_t>(window->winId());
    rootwindow::sendToRoot(id, request, {});
    xcb_flush(c);
    const auto askExtents = [&] { return xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4); };
    const auto frameFrom = [](const QList<uint32_t> &found) -> std::optional<QMargins> {
        if (found.size() != 4)
            return std::nullopt;
        return QMargins(int(found.at(0)), int(found.at(2)), int(found.at(1)), int(found.at(3)));
    };

    // A check window left behind by a window manager that has gone does not point to itself.
    const rootwindow::WindowManager manager = rootwindow::windowManager();
    if (manager.check == XCB_WINDOW_NONE || !manager.supported.contains(request))
        return std::nullopt;
    const xcb_get_property_cookie_t selfCookie = xcb_get_property(c, 0, manager.check, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_cookie_t extentsCookie = askExtents();
    const bool running = values(xcb_get_property_reply(c, selfCookie, nullptr), XCB_ATOM_WINDOW).value(0) == manager.check;
    std::optional<QMargins> frame = frameFrom(values(xcb_get_property_reply(c, extentsCookie, nullptr), XCB_ATOM_CARDINAL));
    if (frame || !running)
        return frame;

    // The answer is a property on the window. Qt reads the window's events on its own, so the
    // property is looked at until it is there.
    const QDeadlineTimer deadline(FrameExtentsDeadlineMs);
    const QDeadlineTimer prompt(FrameExtentsPromptMs);
    while (!deadline.hasExpired()) {
        QThread::usleep(prompt.hasExpired() ? FrameExtentsLateLookIntervalUs : FrameExtentsLookIntervalUs);
        extentsCookie = askExtents();
        if ((frame = frameFrom(values(xcb_get_property_reply(c, extentsCookie, nullptr), XCB_ATOM_CARDINAL))))
            return frame;
    }
    return std::nullopt;
}

std::optional<QRect> syncPlaceFromServer(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t rootWindow = root();
    if (!c || rootWindow == XCB_WINDOW_NONE || !window->isWindow() || !window->internalWinId())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    // Both are asked at once: this runs before the first picture too.
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(c, id);
    const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(c, id, rootWindow, 0, 0);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(c, placeCookie, nullptr);
    std::optional<QRect> result;
    if (geometry && place)
        result = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(place);
    if (!result)
        return std::nullopt;
    // A synthetic notice of the window's configuration carries screen coordinates, which Qt
    // takes as they are, as window managers send it.
    xcb_configure_notify_event_t notice;
    std::memset(&notice, 0, sizeof notice);
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = id;
    notice.window = id;
    notice.x = static_cast<int16_t>(result->x());
    notice.y = static_cast<int16_t>(result->y());
    notice.width = static_cast<uint16_t>(result->width());
    notice.height = static_cast<uint16_t>(result->height());
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&notice));
    xcb_flush(c);
    return result;
}

} // namespace windowframe

#else

namespace {

void writeDialogHints(QWidget *)
{
}

} // namespace

namespace windowframe {

std::optional<QMargins> requestFrameExtents(QWidget *)
{
    return std::nullopt;
}

std::optional<QRect> syncPlaceFromServer(QWidget *)
{
    return std::nullopt;
}

} // namespace windowframe

#endif

namespace {

// Keeps a dialog's frame fixed for every showing: the hints before each mapping, and no full
// screen or maximised state, which some window managers give any window on their keys,
// whatever the window says it allows. The dialog goes back at once, and the window manager
// puts it where it was.
class DialogFrameKeeper final : public QObject
{
public:
    explicit DialogFrameKeeper(QWidget *dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = static_cast<QWidget *>(parent());
        if (watched == dialog) {
            // The showing's own Show comes before the window is mapped.
            if (event->type() == QEvent::Show && !event->spontaneous()) {
                writeDialogHints(dialog);
                if (onWayland() && dialog->windowHandle())
                    dialog->windowHandle()->installEventFilter(this);
            } else if (event->type() == QEvent::WindowStateChange && !onWayland()) {
                goBack(dialog);
            }
        } else if (event->type() == QEvent::WindowStateChange) {
            // A Wayland compositor puts a window into the state it gave it, and takes it back,
            // only with the window's next picture after it told the window, and weston drops
            // a request to go back that comes before that picture. The dialog keeps its size,
            // so Qt draws no new picture by itself: the dialog shows itself once more after
            // each state the compositor gives it, and goes back after one that fills the
            // screen. The window hears of every such state, the dialog only of those that
            // differ from its own.
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->repaint();
                goBack(dialog);
            });
        }
        return false;
    }

private:
    static constexpr Qt::WindowStates Filling = Qt::WindowFullScreen | Qt::WindowMaximized;

    static bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

    static void goBack(QWidget *dialog)
    {
        if (dialog->windowState() & Filling)
            dialog->setWindowState(dialog->windowState() & ~Filling);
    }
};

} // namespace

namespace windowframe {

void keepDialogFrame(QWidget *dialog)
{
    new DialogFrameKeeper(dialog);
}

} // namespace windowframe
