// A window manager of the least kind that pings its windows (_NET_WM_PING) and times the
// answers: the answers go to the root window for the client that redirects its children, so
// only the window manager sees them.
//
//   wm_ping INTERVAL_MS
//
// maps every window asked to be mapped as it is (no frame), gives it the focus, and keeps
// WM_STATE, _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW, so that the desktop harness finds the
// windows as under a real window manager. It prints "managing" once it has taken over the
// screen. Every INTERVAL_MS milliseconds it pings each window it manages; on SIGUSR1 it prints
// "longest MS answered A of S" for the pings since the last report: the longest time a ping
// waited for its answer (one still unanswered counts with the time it has waited so far).

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_report = 0;

void onReport(int)
{
    g_report = 1;
}

xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name),
                                                           nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wm_ping INTERVAL_MS\n");
        return 2;
    }
    const auto interval = std::chrono::milliseconds(std::atol(argv[1]));
    struct sigaction action = {};
    action.sa_handler = onReport;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wm_ping: no display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &events));
    if (error) {
        std::fprintf(stderr, "wm_ping: another window manager runs\n");
        return 1;
    }
    const xcb_atom_t protocols = intern(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = intern(c, "_NET_WM_PING");
    const xcb_atom_t wmState = intern(c, "WM_STATE");
    const xcb_atom_t clientList = intern(c, "_NET_CLIENT_LIST");
    const xcb_atom_t activeWindow = intern(c, "_NET_ACTIVE_WINDOW");
    std::printf("managing\n");
    std::fflush(stdout);

    std::vector<xcb_window_t> clients;
    auto publish = [&] {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, clientList, XCB_ATOM_WINDOW, 32, uint32_t(clients.size()),
                            clients.data());
    };
    publish();

    std::map<uint32_t, std::pair<Clock::time_point, xcb_window_t>> waiting;
    uint32_t next = 1;
    int sent = 0;
    int answered = 0;
    double longest = 0;
    Clock::time_point nextPing = Clock::now();
    for (;;) {
        if (g_report) {
            g_report = 0;
            const Clock::time_point now = Clock::now();
            for (const auto &[number, sending] : waiting)
                longest = std::max(longest, milliseconds(now - sending.first));
            std::printf("longest %.0f answered %d of %d\n", longest, answered, sent);
            std::fflush(stdout);
            // Pings still waiting count again in the next report, from when they were sent.
            longest = 0;
            answered = 0;
            sent = 0;
        }
        const Clock::time_point now = Clock::now();
        if (now >= nextPing) {
            for (const xcb_window_t window : clients) {
                xcb_client_message_event_t event = {};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = window;
                event.type = protocols;
                event.data.data32[0] = ping;
                // The ping's number stands where the time stamp goes; the answer carries it back.
                event.data.data32[1] = next;
                event.data.data32[2] = window;
                xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
                waiting[next++] = {now, window};
                ++sent;
            }
            nextPing = now + interval;
        }
        xcb_flush(c);
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t *>(event)->window;
                const uint32_t state[2] = {1, XCB_NONE};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
                xcb_map_window(c, window);
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, activeWindow, XCB_ATOM_WINDOW, 32, 1, &window);
                if (std::find(clients.begin(), clients.end(), window) == clients.end())
                    clients.push_back(window);
                publish();
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                const auto *request = reinterpret_cast<xcb_configure_request_event_t *>(event);
                std::vector<uint32_t> values;
                const std::pair<uint16_t, uint32_t> fields[] = {
                    {XCB_CONFIG_WINDOW_X, uint32_t(request->x)},
                    {XCB_CONFIG_WINDOW_Y, uint32_t(request->y)},
                    {XCB_CONFIG_WINDOW_WIDTH, request->width},
                    {XCB_CONFIG_WINDOW_HEIGHT, request->height},
                    {XCB_CONFIG_WINDOW_BORDER_WIDTH, request->border_width},
                    {XCB_CONFIG_WINDOW_SIBLING, request->sibling},
                    {XCB_CONFIG_WINDOW_STACK_MODE, request->stack_mode},
                };
                for (const auto &[flag, value] : fields) {
                    if (request->value_mask & flag)
                        values.push_back(value);
                }
                xcb_configure_window(c, request->window, request->value_mask, values.data());
                break;
            }
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY: {
                const xcb_window_t window = (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY
                    ? reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window
                    : reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
                const auto found = std::find(clients.begin(), clients.end(), window);
                if (found != clients.end()) {
                    clients.erase(found);
                    publish();
                }
                // A window that is gone answers no more.
                std::erase_if(waiting, [window](const auto &entry) { return entry.second.second == window; });
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                const auto found = waiting.find(message->data.data32[1]);
                if (message->window == root && message->data.data32[0] == ping && found != waiting.end()) {
                    longest = std::max(longest, milliseconds(Clock::now() - found->second.first));
                    waiting.erase(found);
                    ++answered;
                }
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            return 1;
        const long wait = std::max<long>(1, long(milliseconds(nextPing - Clock::now())));
        pollfd descriptor = {xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&descriptor, 1, int(wait)) < 0 && errno != EINTR)
            return 1;
    }
}
