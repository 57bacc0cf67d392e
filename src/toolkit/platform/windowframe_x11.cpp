#include "platform/windowframe_x11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include "platform/rootwindow_x11.h"
#include "platform/windowplace_x11.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <utility>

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

xcb_get_property_cookie_t frameExtentsCookie(xcb_connection_t *c, xcb_window_t window)
{
    return xcb_get_property(c, 0, window, atom(Atom::NetFrameExtents), XCB_ATOM_CARDINAL, 0, 4);
}

// The frame from the window manager's answer, which is freed: left, right, top and bottom.
std::optional<QMargins> frameFrom(xcb_get_property_reply_t *reply)
{
    const QList<uint32_t> found = values(reply, XCB_ATOM_CARDINAL);
    if (found.size() != 4)
        return std::nullopt;
    return QMargins(int(found.at(0)), int(found.at(2)), int(found.at(1)), int(found.at(3)));
}

std::optional<QMargins> frameExtents(xcb_window_t window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    return frameFrom(xcb_get_property_reply(c, frameExtentsCookie(c, window), nullptr));
}

// Waits on the events for the window manager's answer to a frame-extent request: a change of
// the window's frame-extents property, which Qt's windows hear of. Once it comes, or the time
// runs out, the answer is read and handed on from the event loop, and the wait ends.
class FrameExtentsWait final : public QObject, public QAbstractNativeEventFilter
{
public:
    FrameExtentsWait(QWidget *window, std::function<void(std::optional<QMargins>)> answered)
        : QObject(window), m_window(static_cast<xcb_window_t>(window->winId())), m_answered(std::move(answered))
    {
        qGuiApp->installNativeEventFilter(this);
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, [this] { finish(); });
        m_limit.start(FrameExtentsDeadlineMs);
    }

    ~FrameExtentsWait() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_heard || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_window || notify->atom != atom(Atom::NetFrameExtents)
            || notify->state != XCB_PROPERTY_NEW_VALUE)
            return false;
        // Qt takes the event too; the answer is read after it, as an event of its own.
        m_heard = true;
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void finish()
    {
        m_limit.stop();
        qGuiApp->removeNativeEventFilter(this);
        // The wait is over, whatever the answer then does with the window.
        const std::function<void(std::optional<QMargins>)> answered = std::move(m_answered);
        deleteLater();
        if (answered)
            answered(frameExtents(m_window));
    }

    xcb_window_t m_window;
    std::function<void(std::optional<QMargins>)> m_answered;
    QTimer m_limit;
    bool m_heard = false;
};

// The window whose frame the window manager was asked for last.
xcb_window_t g_askedWindow = XCB_WINDOW_NONE;

} // namespace

namespace windowframe {

void askFrameExtents(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || root() == XCB_WINDOW_NONE || !window->isWindow())
        return;
    // A window manager that does not know the request ignores it.
    g_askedWindow = static_cast<xcb_window_t>(window->winId());
    rootwindow::sendToRoot(g_askedWindow, atom(Atom::NetRequestFrameExtents), {});
    xcb_flush(c);
}

void requestFrameExtents(QWidget *window, std::function<void(std::optional<QMargins>)> answered)
{
    xcb_connection_t *c = connection();
    if (!c || root() == XCB_WINDOW_NONE || !window->isWindow()) {
        answered(std::nullopt);
        return;
    }
    // This runs while the program starts, before its window can show: every wait for the X
    // server counts there. The atoms and the root window's word on the window manager were
    // asked for when the application started, and the window manager was asked for the frame
    // when the window was made; the check window's own word travels with the first look at
    // the answer.
    const rootwindow::WindowManager manager = rootwindow::windowManager();
    // A check window left behind by a window manager that has gone does not point to itself.
    if (manager.check == XCB_WINDOW_NONE || !manager.supported.contains(atom(Atom::NetRequestFrameExtents))) {
        answered(std::nullopt);
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (id != g_askedWindow)
        askFrameExtents(window);
    const xcb_get_property_cookie_t selfCookie = xcb_get_property(c, 0, manager.check, atom(Atom::NetSupportingWmCheck),
                                                                  XCB_ATOM_WINDOW, 0, 1);
    const xcb_get_property_cookie_t extentsCookie = frameExtentsCookie(c, id);
    const bool running = values(xcb_get_property_reply(c, selfCookie, nullptr), XCB_ATOM_WINDOW).value(0)
        == manager.check;
    const std::optional<QMargins> frame = frameFrom(xcb_get_property_reply(c, extentsCookie, nullptr));
    if (frame || !running) {
        answered(frame);
        return;
    }
    new FrameExtentsWait(window, std::move(answered));
}

std::optional<QRect> syncPlaceFromServer(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t rootWindow = root();
    if (!c || rootWindow == XCB_WINDOW_NONE || !window->isWindow() || !window->internalWinId()
        || !window->windowHandle())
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
    if (result)
        tellWindowPlace(window->windowHandle(), *result);
    return result;
}

} // namespace windowframe

#else

namespace {

void writeDialogHints(QWidget *) { }

} // namespace

namespace windowframe {

void askFrameExtents(QWidget *) { }

void requestFrameExtents(QWidget *, std::function<void(std::optional<QMargins>)> answered)
{
    answered(std::nullopt);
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
