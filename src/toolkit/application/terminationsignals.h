#pragma once

#include <functional>

class QObject;

// SIGTERM and SIGHUP end the program in order: a signal is written into a pipe, and the message
// loop takes it from there as a quit request. Where the loop cannot take it, because the
// start-up or the loop waits on something that never comes, SIGALRM ends the program with the
// same signal a little later, as it would have ended without a handler.
namespace terminationsignals {

// Takes the signals over. Called before the application object connects to the display, so
// that a signal during the start-up waits in the pipe for the loop.
void take();

// From now on the loop takes the signals from the pipe and calls `terminate`; the orderly end
// that follows has its own while to finish. `context` owns the watch.
void watch(QObject *context, std::function<void()> terminate);

// Gives the signals back as they were before take, then closes the pipe.
void giveBack();

} // namespace terminationsignals
