#include "application/session.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QStringList>

#if defined(TABLI_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool xServerReachable()
{
#if defined(TABLI_HAVE_XCB)
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY");
#endif
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty();
}

// Whether a compositor listens where the Wayland library would connect.
bool waylandReachable()
{
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reachable = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return reachable && waylandPluginInstalled();
}

bool platformReachable(const QByteArray &candidate)
{
    const qsizetype colon = candidate.indexOf(':');
    const QByteArray name = colon < 0 ? candidate : candidate.left(colon);
    if (name == "xcb")
        return xServerReachable();
    if (name.startsWith("wayland"))
        return waylandReachable();
    // Platforms without a display of their own (the tests' offscreen one).
    return !name.isEmpty();
}

#if defined(TABLI_HAVE_XCB)
xcb_connection_t *g_display = nullptr;

void endQuietlyWhenDisplayWent()
{
    // Qt ends the process with 1 when its connection to the X server breaks. A display that
    // goes away is the end of the session, not a fault of the program, and there is nothing
    // left on it to tear down.
    if (g_display && xcb_connection_has_error(g_display)) {
        std::fflush(nullptr);
        ::_exit(0);
    }
}
#endif

} // namespace

namespace session {

bool chooseDisplay(const char *programName)
{
    QList<QByteArray> candidates = qgetenv("QT_QPA_PLATFORM").split(';');
    candidates.removeAll(QByteArray());
    if (candidates.isEmpty())
        candidates = {"xcb", "wayland"};
    for (const QByteArray &candidate : std::as_const(candidates)) {
        if (platformReachable(candidate)) {
            qputenv("QT_QPA_PLATFORM", candidate);
            return true;
        }
    }
    const char *slash = std::strrchr(programName, '/');
    const char *name = slash ? slash + 1 : programName;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        std::fprintf(stderr, "%s: Keine Anzeige: DISPLAY ist nicht gesetzt, und kein Wayland-Compositor ist erreichbar.\n",
                     name);
    else
        std::fprintf(stderr, "%s: Die Anzeige \"%s\" lässt sich nicht öffnen.\n", name, display.constData());
    return false;
}

void joinSession(QGuiApplication *app, const char *programName)
{
    const QStringList restart{QString::fromLocal8Bit(programName)};
    const auto answer = [restart](QSessionManager &manager) {
        // Agreeing is not asking the user: no interaction is requested.
        manager.setRestartHint(QSessionManager::RestartNever);
        manager.setRestartCommand(restart);
        manager.setDiscardCommand({});
    };
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, answer, Qt::DirectConnection);
    QObject::connect(app, &QGuiApplication::saveStateRequest, app, answer, Qt::DirectConnection);

#if defined(TABLI_HAVE_XCB)
    if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
        static bool watching = false;
        g_display = x11->connection();
        if (!watching && g_display)
            watching = std::atexit(endQuietlyWhenDisplayWent) == 0;
    }
#endif
}

void leaveSession()
{
#if defined(TABLI_HAVE_XCB)
    g_display = nullptr;
#endif
}

} // namespace session
