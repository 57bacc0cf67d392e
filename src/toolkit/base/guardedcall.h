#pragma once

#include <exception>
#include <functional>

// An error must not unwind through Qt's event delivery. Work that runs inside an event handler
// and may throw, such as a change of text that runs out of memory, goes through callGuarded: an
// error escaping it is caught there and passed to the handler of escaped errors. The application
// installs its default error display as that handler; until one is installed, the error goes on
// to the caller.
using EscapedErrorHandler = void (*)(std::exception_ptr error);

void setEscapedErrorHandler(EscapedErrorHandler handler);
void callGuarded(const std::function<void()> &work);
