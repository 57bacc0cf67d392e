// A clipboard owner that misbehaves, for the tests of pastes from other programs. It owns the
// clipboard and prints "ready"; then, for every request it gets, a line "request TARGET" with the
// name of the form asked for, and it answers (or not) as its mode says:
//
//   stall          never answers
//   slow MS TEXT   answers every request after MS milliseconds, with the text TEXT
//   die-incr N     offers a text of N bytes, hands it over in parts of 64 KiB and ends the
//                  process after the first part has been taken
//   targets N      offers N forms (N - 1 made-up ones, then UTF8_STRING) and the text "x"
//
// Raw xcb, so that nothing answers on the owner's behalf.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

xcb_connection_t *g_c = nullptr;

xcb_atom_t intern(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        g_c, xcb_intern_atom(g_c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string atomName(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(g_c, xcb_get_atom_name(g_c, atom), nullptr);
    if (!reply)
        return "?";
    std::string name(xcb_get_atom_name_name(reply), std::size_t(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

void notify(const xcb_selection_request_event_t *request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event = {};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request->time;
    event.requestor = request->requestor;
    event.selection = request->selection;
    event.target = request->target;
    event.property = property;
    xcb_send_event(g_c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(g_c);
}

// Waits for the requestor to delete the property (it takes a part that way).
bool waitForDeletion(xcb_window_t window, xcb_atom_t property)
{
    while (xcb_generic_event_t *event = xcb_wait_for_event(g_c)) {
        const bool deleted = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t *>(event)->window == window
            && reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == property
            && reinterpret_cast<xcb_property_notify_event_t *>(event)->state == XCB_PROPERTY_DELETE;
        std::free(event);
        if (deleted)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool known = (mode == "stall" && argc == 2) || (mode == "slow" && argc == 4)
        || (mode == "die-incr" && argc == 3) || (mode == "targets" && argc == 3);
    if (!known) {
        std::fprintf(stderr, "usage: clipboard_owner stall | slow MS TEXT | die-incr N | targets N\n");
        return 2;
    }
    int screenNumber = 0;
    g_c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(g_c)) {
        std::fprintf(stderr, "clipboard_owner: no display\n");
        return 1;
    }
    xcb_prefetch_maximum_request_length(g_c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(g_c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(g_c);
    xcb_create_window(g_c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = intern("CLIPBOARD");
    const xcb_atom_t targets = intern("TARGETS");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    const xcb_atom_t incr = intern("INCR");

    std::vector<xcb_atom_t> offered = {targets, utf8};
    std::string text = "x";
    if (mode == "slow")
        text = argv[3];
    if (mode == "targets") {
        const long count = std::atol(argv[2]);
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (long i = 0; i + 1 < count; ++i) {
            const std::string name = "TABLI_TEST_FORM_" + std::to_string(i);
            cookies.push_back(xcb_intern_atom(g_c, 0, uint16_t(name.size()), name.c_str()));
        }
        offered.clear();
        for (const xcb_intern_atom_cookie_t cookie : cookies) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(g_c, cookie, nullptr);
            offered.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
            std::free(reply);
        }
        offered.push_back(utf8);
    }

    xcb_set_selection_owner(g_c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(g_c, xcb_get_selection_owner(g_c, clipboard),
                                                                           nullptr);
    const bool owning = owner && owner->owner == window;
    std::free(owner);
    if (!owning) {
        std::fprintf(stderr, "clipboard_owner: could not take the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t *event = xcb_wait_for_event(g_c)) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
            std::free(event);
            continue;
        }
        const xcb_selection_request_event_t request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
        std::free(event);
        std::printf("request %s\n", atomName(request.target).c_str());
        std::fflush(stdout);
        if (mode == "stall")
            continue;
        if (mode == "slow")
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        const xcb_atom_t property = request.property ? request.property : request.target;
        if (request.target == targets) {
            xcb_change_property(g_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(offered.size()), offered.data());
            notify(&request, property);
        } else if (request.target == utf8 && mode == "die-incr") {
            const uint32_t size = uint32_t(std::atol(argv[2]));
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(g_c, request.requestor, XCB_CW_EVENT_MASK, &events);
            xcb_change_property(g_c, XCB_PROP_MODE_REPLACE, request.requestor, property, incr, 32, 1, &size);
            notify(&request, property);
            if (!waitForDeletion(request.requestor, property))
                return 1;
            const std::string part(64 * 1024, 'c');
            xcb_change_property(g_c, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8, uint32_t(part.size()),
                                part.data());
            xcb_flush(g_c);
            waitForDeletion(request.requestor, property);
            std::printf("gone\n");
            std::fflush(stdout);
            // The owner goes away in the middle of the transfer.
            std::_Exit(0);
        } else if (request.target == utf8) {
            xcb_change_property(g_c, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8, uint32_t(text.size()),
                                text.data());
            notify(&request, property);
        } else {
            notify(&request, XCB_NONE);
        }
    }
    return 0;
}
