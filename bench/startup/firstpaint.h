#pragma once

// What both start-up programs print once the first paint of their main window is on screen:
// "painted <CLOCK_MONOTONIC nanoseconds>". The repaint manager hands the backing store to X at
// the end of the paint pass, before the event loop comes back; requests are handled in order,
// so once the server has answered a round trip after it, the server has drawn the picture.

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

inline void reportPainted()
{
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}
