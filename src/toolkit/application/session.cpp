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
#include <cstddef>
#include <memory>
#include <utility>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *g_programName = nullptr;

// The one line that says no display can be opened.
void sayNoDisplay()
{
    const char *slash = std::strrchr(g_programName, '/');
    const char *name = slash ? slash + 1 : g_programName;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        std::fprintf(
            stderr, "%s: Keine Anzeige: DISPLAY ist nicht gesetzt, und kein Wayland-Compositor ist erreichbar.\n", name);
    else
        std::fprintf(stderr, "%s: Die Anzeige \"%s\" lässt sich nicht öffnen.\n", name, display.constData());
}

bool socketListens(const char *path, bool abstract)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    const size_t length = std::strlen(path);
    if (offset + length >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + offset + length + (abstract ? 0 : 1));
    const bool listens = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) == 0;
    ::close(fd);
    return listens;
}

#if defined(TABLI_HAVE_XCB)
// Messages Qt gives while it opens the display, held back until it has opened it.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler g_previousHandler = nullptr;
QList<HeldMessage> *g_heldMessages = nullptr;

void holdMessageWhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // Qt could not open the display after all: the X server refused the program.
        sayNoDisplay();
        std::fflush(nullptr);
        ::_exit(1);
    }
    if (type == QtFatalMsg) {
        // Anything else ends the program as Qt would, with what it said before.
        qInstallMessageHandler(g_previousHandler);
        for (const HeldMessage &message : std::as_const(*g_heldMessages)) {
            const QMessageLogContext held(nullptr, 0, nullptr, message.category.constData());
            qt_message_output(message.type, held, message.text);
        }
        qt_message_output(type, context, text);
        return;
    }
    g_heldMessages->append({type, QByteArray(context.category ? context.category : ""), text});
}
#endif

// Whether an X server can be reached where the X library would connect. A display on this
// computer is looked for by its socket alone, and opening it is left to Qt, whose connection
// the program uses: a second connection's handshake would delay the start. Should the X server
// refuse the program all the same, Qt's giving up is told in the program's own line.
bool xServerReachable()
{
#if defined(TABLI_HAVE_XCB)
    char *host = nullptr;
    int number = 0;
    if (xcb_parse_display(nullptr, &host, &number, nullptr)) {
        const bool local = !host[0] || std::strcmp(host, "unix") == 0;
        std::free(host);
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        if (local && (socketListens(path.constData(), true) || socketListens(path.constData(), false))) {
            g_heldMessages = new QList<HeldMessage>;
            g_previousHandler = qInstallMessageHandler(holdMessageWhileOpening);
            return true;
        }
    }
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
    return socketListens(path.constData(), false) && waylandPluginInstalled();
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
    const int error = g_display ? xcb_connection_has_error(g_display) : 0;
    if (error == XCB_CONN_CLOSED_MEM_INSUFFICIENT) {
        // The connection broke because the program ran out of memory: that is a fault, and
        // Qt's exit code 1 stands.
        const char *slash = std::strrchr(g_programName, '/');
        std::fprintf(stderr, "%s: Zu wenig Arbeitsspeicher: Die Verbindung zur Anzeige ist abgebrochen.\n",
                     slash ? slash + 1 : g_programName);
        std::fflush(nullptr);
        ::_exit(1);
    }
    if (error) {
        std::fflush(nullptr);
        ::_exit(0);
    }
}
#endif

} // namespace

namespace session {

bool chooseDisplay(const char *programName)
{
    g_programName = programName;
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
    sayNoDisplay();
    return false;
}

void displayOpened()
{
#if defined(TABLI_HAVE_XCB)
    if (!g_heldMessages)
        return;
    qInstallMessageHandler(g_previousHandler);
    const std::unique_ptr<QList<HeldMessage>> held(std::exchange(g_heldMessages, nullptr));
    for (const HeldMessage &message : std::as_const(*held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
#endif
}

void joinSession(QGuiApplication *app, const char *programName)
{
    const QStringList restart {QString::fromLocal8Bit(programName)};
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
