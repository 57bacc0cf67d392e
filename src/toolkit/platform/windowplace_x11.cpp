#include "platform/windowplace_x11.h"

#include <QGuiApplication>

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include <QAbstractNativeEventFilter>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Qt trusts the place that a window manager reports for a window it frames. A window manager
// that starts while the window is already on the screen (one restarted, or replacing another)
// reports a place that still counts the old frame, and Qt keeps it, so every menu would open
// that far off its title. A window that loses its frame while it stays mapped (its window
// manager went away) has, from then on while it is shown, its place read back from the server
// after each reparenting or move that a window manager reports. Windows framed the ordinary
// way, as they are shown, are left to Qt.
class WindowPlaceKeeper final : public QObject, public QAbstractNativeEventFilter
{
public:
    WindowPlaceKeeper(QObject *owner, xcb_connection_t *connection, xcb_window_t root)
        : QObject(owner), m_connection(connection), m_root(root)
    {
        m_check.setSingleShot(true);
        m_check.setInterval(0);
        connect(&m_check, &QTimer::timeout, this, &WindowPlaceKeeper::correctPlaces);
        qGuiApp->installNativeEventFilter(this);
    }

    ~WindowPlaceKeeper() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const bool fromWindowManager = event->response_type & 0x80;
        switch (event->response_type & ~0x80) {
        case XCB_REPARENT_NOTIFY: {
            const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparent->parent == m_root && isMapped(reparent->window))
                m_unframed.insert(reparent->window);
            if (m_unframed.contains(reparent->window))
                m_check.start();
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // Moves the server itself reports Qt reads back already.
            const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (fromWindowManager && m_unframed.contains(configure->window))
                m_check.start();
            break;
        }
        default:
            break;
        }
        // The filter only watches: Qt handles every event itself; the check runs after it.
        return false;
    }

private:
    bool isMapped(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(reply);
        return mapped;
    }

    void correctPlaces()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->handle() || !m_unframed.contains(xcb_window_t(window->winId())))
                continue;
            // Shown again later, a window gets its frame the ordinary way.
            if (!window->isVisible()) {
                m_unframed.remove(xcb_window_t(window->winId()));
                continue;
            }
            xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, xcb_window_t(window->winId()), m_root, 0, 0),
                nullptr);
            if (!reply)
                continue;
            const QPoint onScreen(reply->dst_x, reply->dst_y);
            std::free(reply);
            const QRect known = window->geometry();
            if (known.topLeft() != onScreen)
                tellWindowPlace(window, QRect(onScreen, known.size()));
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QSet<xcb_window_t> m_unframed;
    QTimer m_check;
};

} // namespace

void tellWindowPlace(QWindow *window, const QRect &place)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->handle())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // A notice of the window's configuration that the X server did not make itself, as window
    // managers send one after moving a framed window, carries screen coordinates, and Qt takes
    // them as they are. The window itself stays where it is.
    xcb_configure_notify_event_t notice;
    std::memset(&notice, 0, sizeof notice);
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = id;
    notice.window = id;
    notice.x = static_cast<int16_t>(place.x());
    notice.y = static_cast<int16_t>(place.y());
    notice.width = static_cast<uint16_t>(place.width());
    notice.height = static_cast<uint16_t>(place.height());
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&notice));
    xcb_flush(connection);
}

void keepWindowPlacesTrue(QObject *owner)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem)
        return;
    new WindowPlaceKeeper(owner, connection, screens.data->root);
}

#else

void tellWindowPlace(QWindow *, const QRect &) { }

void keepWindowPlacesTrue(QObject *) { }

#endif
