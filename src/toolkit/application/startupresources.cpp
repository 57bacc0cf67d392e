#include "application/startupresources.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#if defined(TABLI_HAVE_XCB)
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <cstdio>
#include <exception>
#include <new>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace startupresources {

namespace {

// Measured: the running program holds six descriptors beyond the standard three (the signal
// pipe, the display connection and three of Qt's wake-up descriptors), and it takes one more
// for a moment when a window's picture is first made, through shared memory with the X
// server. Without that one the X server's answer never reaches the program.
// The address sanitizer's run-time reads the process's memory map for a moment whenever a
// thread starts, through a descriptor of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr long descriptorsNeeded = 8;
#else
constexpr long descriptorsNeeded = 7;
#endif

const char *g_programName = "tabli";
QtMessageHandler g_previousHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;
bool g_watching = false;
bool g_runtimeDirectoryStandIn = false;
bool g_hadTemporaryFolder = false;
QByteArray g_temporaryFolder;

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

[[noreturn]] void endStartUp(const char *reason)
{
    std::fprintf(stderr, "%s: Das Programm kann nicht starten: %s\n", baseName(g_programName), reason);
    std::fflush(nullptr);
    ::_exit(1);
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("QThread::start: Thread creation error")))
        endStartUp("Zu wenig Arbeitsspeicher für einen Thread.");
    // The picture of a window, in memory shared with the X server or in the program's own.
    const bool pictureMemory = (qstrcmp(context.category, "qt.qpa.xcb") == 0
                                && text.contains(QLatin1String("Cannot allocate memory")))
        || text.startsWith(QLatin1String("QImage: out of memory"));
    if (pictureMemory)
        endStartUp("Zu wenig Arbeitsspeicher für das Bild eines Fensters.");
    if (g_runtimeDirectoryStandIn && text.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        qt_message_output(type, context, text);
}

// An error escaping where nothing catches it, such as the making of the application object.
void onTerminate()
{
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc &) {
            endStartUp("Zu wenig Arbeitsspeicher.");
        } catch (...) { }
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

} // namespace

void requireFileDescriptors(const char *programName)
{
    g_programName = programName;
    rlimit limit = {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 4096)
        return;
    long free = 0;
    for (int fd = 0; fd < int(limit.rlim_cur) && free < descriptorsNeeded; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1)
            ++free;
    }
    if (free < descriptorsNeeded)
        endStartUp("Zu wenige freie Dateideskriptoren (ulimit -n).");
}

void requireScreen()
{
#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // Qt draws on the screen that the display's name chooses.
    char *host = nullptr;
    int display = 0;
    int wanted = 0;
    if (xcb_parse_display(nullptr, &host, &display, &wanted))
        std::free(host);
    else
        wanted = 0;
    const xcb_screen_t *screen = nullptr;
    int number = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number) {
        if (number == wanted || !screen)
            screen = it.data;
    }
    if (!screen)
        return;
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id != screen->root_visual)
                continue;
            const bool direct = visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                || visuals.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            if (!direct || depths.data->depth < 15)
                endStartUp("Der Bildschirm wird nicht unterstützt: Er zeigt Farben aus einer Farbtabelle "
                           "oder mit weniger als 15 Bit je Bildpunkt.");
            return;
        }
    }
#endif
}

void watchThreadStarts(const char *programName)
{
    g_programName = programName;
    const QtMessageHandler previous = qInstallMessageHandler(onMessage);
    if (previous != onMessage)
        g_previousHandler = previous;
    if (!g_watching)
        g_previousTerminate = std::set_terminate(onTerminate);
    g_watching = true;
}

void leftStartUp()
{
    if (!g_watching)
        return;
    g_watching = false;
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
}

void keepRuntimeDirectoryUnmade()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    g_hadTemporaryFolder = qEnvironmentVariableIsSet("TMPDIR");
    g_temporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    g_runtimeDirectoryStandIn = true;
}

void runtimeDirectoryLooked()
{
    if (!g_runtimeDirectoryStandIn)
        return;
    if (g_hadTemporaryFolder)
        qputenv("TMPDIR", g_temporaryFolder);
    else
        qunsetenv("TMPDIR");
    g_runtimeDirectoryStandIn = false;
}

} // namespace startupresources
