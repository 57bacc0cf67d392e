/*
 * Hands errors escaping guarded work to one process-wide handler; setting null lets them through
 * again.
 */
#include "base/guardedcall.h"

namespace {

EscapedErrorHandler g_handler = nullptr;

} // namespace

void setEscapedErrorHandler(EscapedErrorHandler handler)
{
    g_handler = handler;
}

void callGuarded(const std::function<void()> &work)
{
    if (!g_handler) {
        work();
        return;
    }
    try {
        work();
    } catch (...) {
        // An error thrown by the handler itself still reaches the caller.
        g_handler(std::current_exception());
    }
}
