#include "platform/windowframe_x11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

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

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The 32-bit values of a property; empty when it is not set.
QList<uint32_t> values(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<uint32_t> result;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        result = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether a running window manager says it supports `feature`. A check window left behind
// by a window manager that has gone does not point to itself.
bool windowManagerSupports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t feature, xcb_atom_t check,
                           xcb_atom_t supported)
{
    // Both root properties are asked for at once.
    const xcb_get_property_cookie_t checkCookie = xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    const xcb_get_property_cookie_t supportedCookie = xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    const auto valuesOf = [](xcb_get_property_reply_t *reply, xcb_atom_t type) {
        QList<uint32_t> result;
        if (reply && reply->format == 32 && reply->type == type) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            result = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return result;
    };
    const QList<uint32_t> fromRoot = valuesOf(xcb_get_property_reply(c, checkCookie, nullptr), XCB_ATOM_WINDOW);
    const QList<uint32_t> features = valuesOf(xcb_get_property_reply(c, supportedCookie, nullptr), XCB_ATOM_ATOM);
    if (fromRoot.isEmpty() || values(c, fromRoot.first(), check, XCB_ATOM_WINDOW).value(0) != fromRoot.first())
        return false;
    return features.contains(feature);
}

// Qt writes its own hints, which always offer sizing, whenever it creates the window or
// changes its flags; these are written over them before every mapping.
void writeDialogHints(QWidget *dialog)
{
    xcb_connection_t *c = connection();
    if (!c || !dialog->isWindow())
        return;
    const auto window = static_cast<xcb_window_t>(dialog->winId());
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    // Without the menu decoration the title bar shows no icon and no menu button; the
    // window manager's keys still open the system menu, which then offers what the
    // functions allow.
    const uint32_t hints[5] = {MotifHintFunctions | MotifHintDecorations, MotifFunctionMove | MotifFunctionClose,
                               MotifDecorBorder | MotifDecorTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5, hints);
    // Window managers that draw a window-menu button anyway take its picture from here.
    xcb_delete_property(c, window, atom(c, "_NET_WM_ICON"));
    xcb_flush(c);
}

} // namespace

namespace windowframe {

std::optional<QMargins> requestFrameExtents(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t root = c ? rootOf(c) : xcb_window_t(XCB_WINDOW_NONE);
    if (!c || root == XCB_WINDOW_NONE || !window->isWindow())
        return std::nullopt;
    // This runs while the program starts, before its window can show: every wait for the X
    // server counts there. So the atoms are asked for together, the request goes out before
    // the window manager's support for it is checked (one that does not know it ignores it),
    // and the check's own questions meet the window manager's answer on the way.
    const char *const names[] = {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTING_WM_CHECK",
                                 "_NET_SUPPORTED"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    const xcb_atom_t request = atoms[0];
    const xcb_atom_t extents = atoms[1];
    const auto id = static_cast<xcb_window_t>(window->winId());

    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    if (!windowManagerSupports(c, root, request, atoms[2], atoms[3]))
        return std::nullopt;

    // The answer is a property on the window. Qt reads the window's events on its own, so the
    // property is looked at until it is there.
    const QDeadlineTimer deadline(FrameExtentsDeadlineMs);
    while (true) {
        const QList<uint32_t> found = values(c, id, extents, XCB_ATOM_CARDINAL);
        if (found.size() == 4)
            return QMargins(int(found.at(0)), int(found.at(2)), int(found.at(1)), int(found.at(3)));
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::usleep(500);
    }
}

std::optional<QRect> syncPlaceFromServer(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t root = c ? rootOf(c) : xcb_window_t(XCB_WINDOW_NONE);
    if (!c || root == XCB_WINDOW_NONE || !window->isWindow() || !window->internalWinId())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t *place =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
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
        auto *dialog = static_cast<QWidget *>(watched);
        // The showing's own Show comes before the window is mapped.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            writeDialogHints(dialog);
        } else if (event->type() == QEvent::WindowStateChange) {
            constexpr Qt::WindowStates filling = Qt::WindowFullScreen | Qt::WindowMaximized;
            if (dialog->windowState() & filling)
                dialog->setWindowState(dialog->windowState() & ~filling);
        }
        return false;
    }
};

} // namespace

namespace windowframe {

void keepDialogFrame(QWidget *dialog)
{
    new DialogFrameKeeper(dialog);
}

} // namespace windowframe
