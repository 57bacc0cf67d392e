/*
 * Fetches X11 atoms and the window manager's root window properties so that the replies travel
 * while the program starts, and sends client messages to the root window. ask() sends the atom
 * requests without waiting; readAtoms() collects them and at once sends the window manager
 * questions, whose replies windowManager() collects. The progress is kept in g_questions, shared
 * by these functions. Until the first picture is painted the window manager's answer is kept and
 * reused; after that each call asks again.
 */
#include "platform/rootwindow_x11.h"

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include "platform/afterfirstpaint.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

namespace rootwindow {

namespace {

// In the order of Atom.
const char *const g_names[] = {
    "WM_STATE",           "WM_CHANGE_STATE",
    "WM_PROTOCOLS",       "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",      "_MOTIF_WM_HINTS",
    "_NET_SUPPORTED",     "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",      "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_ICON",       "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW",
};
// Sizes the cookie and atom arrays, so a new name needs only its place here and in Atom.
constexpr std::size_t AtomCount = std::size(g_names);

struct Questions
{
    xcb_connection_t *connection = nullptr;
    bool asked = false;
    bool atomsRead = false;
    xcb_intern_atom_cookie_t atomCookies[AtomCount] = {};
    xcb_atom_t atoms[AtomCount] = {};
    // What the window manager says, asked for once the atoms are known, and kept for the
    // start once read.
    bool windowManagerAsked = false;
    // These stand for replies not yet collected only while windowManagerAsked is set.
    xcb_get_property_cookie_t checkCookie = {};
    xcb_get_property_cookie_t supportedCookie = {};
    std::optional<WindowManager> startAnswer;
    bool started = false;
};

Questions g_questions;

void askWindowManager(xcb_connection_t *c)
{
    Questions &q = g_questions;
    const xcb_window_t rootWindow = root();
    // Lengths are in 32-bit units: one window here, up to 4096 atoms below.
    q.checkCookie = xcb_get_property(c, 0, rootWindow, q.atoms[std::size_t(Atom::NetSupportingWmCheck)],
                                     XCB_ATOM_WINDOW, 0, 1);
    q.supportedCookie = xcb_get_property(c, 0, rootWindow, q.atoms[std::size_t(Atom::NetSupported)], XCB_ATOM_ATOM, 0,
                                         4096);
    q.windowManagerAsked = true;
}

void readAtoms()
{
    Questions &q = g_questions;
    if (q.atomsRead)
        return;
    // Does nothing if the requests are already out.
    ask();
    if (!q.connection)
        return;
    q.atomsRead = true;
    for (std::size_t i = 0; i < AtomCount; ++i) {
        // Waits until the server has answered. A failed request leaves the atom at none.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(q.connection, q.atomCookies[i], nullptr);
        q.atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    // The start's answer goes out now, to be read when the first window needs it.
    askWindowManager(q.connection);
    xcb_flush(q.connection);
}

} // namespace

xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root()
{
    xcb_connection_t *c = connection();
    if (!c)
        return XCB_WINDOW_NONE;
    // Desktops with a task bar run one screen per display (several monitors share it).
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // rem is 0 when the setup lists no screen.
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

void ask()
{
    Questions &q = g_questions;
    if (q.asked)
        return;
    // Set before the connection is looked up, so the first call settles it for the whole run: it
    // has to come after the application object is made.
    q.asked = true;
    q.connection = connection();
    if (!q.connection)
        return;
    // With 0 for only-if-exists, the server creates names it does not know yet. Sending all
    // requests before reading a reply costs one wait for the server instead of one for each name.
    for (std::size_t i = 0; i < AtomCount; ++i)
        q.atomCookies[i] = xcb_intern_atom(q.connection, 0, static_cast<uint16_t>(std::strlen(g_names[i])), g_names[i]);
    // Without this the requests could stay in the client's buffer, and the replies would not be on
    // their way meanwhile.
    xcb_flush(q.connection);
    // Later questions about the window manager are its word at that moment.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        runAfterFirstPaint(app, [] {
            Questions &questions = g_questions;
            if (questions.windowManagerAsked && questions.connection) {
                // A reply that nobody collects would stay queued in the library, so unread ones
                // are given up.
                xcb_discard_reply(questions.connection, questions.checkCookie.sequence);
                xcb_discard_reply(questions.connection, questions.supportedCookie.sequence);
            }
            questions.windowManagerAsked = false;
            questions.startAnswer.reset();
            // From here on windowManager() no longer keeps its answer.
            questions.started = true;
        });
    }
}

xcb_atom_t atom(Atom which)
{
    readAtoms();
    return g_questions.atoms[std::size_t(which)];
}

// Takes over the reply and frees it. A null reply, or one of another type or format, gives an
// empty list.
QList<uint32_t> values(xcb_get_property_reply_t *reply, xcb_atom_t type)
{
    QList<uint32_t> result;
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes are three values.
        result = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return result;
}

WindowManager windowManager()
{
    readAtoms();
    Questions &q = g_questions;
    if (!q.connection)
        return {};
    if (q.startAnswer)
        return *q.startAnswer;
    // At the start readAtoms() has usually sent the questions already; later calls send a new pair
    // here.
    if (!q.windowManagerAsked)
        askWindowManager(q.connection);
    // A cookie can be collected only once, so the flag is cleared along with reading it.
    q.windowManagerAsked = false;
    WindowManager answer;
    // The check window is 0 when the property is not set.
    answer.check = values(xcb_get_property_reply(q.connection, q.checkCookie, nullptr), XCB_ATOM_WINDOW).value(0);
    answer.supported = values(xcb_get_property_reply(q.connection, q.supportedCookie, nullptr), XCB_ATOM_ATOM);
    if (!q.started)
        q.startAnswer = answer;
    return answer;
}

void sendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_connection_t *c = connection();
    const xcb_window_t rootWindow = root();
    if (!c || rootWindow == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t message;
    // Data words that the caller does not give go out as 0.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    // A client message has room for five 32-bit words; further ones are dropped.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), message.data.data32);
    // The event goes to clients that selected these masks on the root, as a window manager does.
    // It is not flushed here and leaves with the connection's next flush.
    xcb_send_event(c, 0, rootWindow, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

} // namespace rootwindow

#else

// Lets callers start the questions without a condition of their own when XCB is not built in.
void rootwindow::ask() { }

#endif
