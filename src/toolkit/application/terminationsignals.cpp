#include "application/terminationsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace terminationsignals {

namespace {

int g_signalPipe[2] = {-1, -1};
// What SIGTERM, SIGHUP and SIGALRM did before they were taken over.
struct sigaction g_previousTerm = {};
struct sigaction g_previousHangUp = {};
struct sigaction g_previousAlarm = {};
// The termination signal that came first, 0 before any.
volatile std::sig_atomic_t g_termination = 0;
QSocketNotifier *g_notifier = nullptr;

// How long the message loop has to take a termination signal before the program ends without it.
constexpr unsigned terminationGraceSeconds = 3;

void onTerminationSignal(int signal)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    // The loop takes the signal from the pipe and ends the program in order. Where it cannot,
    // because the start-up or the loop waits on something that never comes, the signal ends
    // the program all the same a little later, as it would have without a handler.
    if (g_termination == 0) {
        g_termination = signal;
        ::alarm(terminationGraceSeconds);
    }
}

void onTerminationOverdue(int)
{
    const int signal = g_termination;
    if (signal == 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
}

} // namespace

void take()
{
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_termination = 0;
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onTerminationOverdue;
    sigaction(SIGALRM, &action, &g_previousAlarm);
    action.sa_handler = onTerminationSignal;
    sigaction(SIGTERM, &action, &g_previousTerm);
    sigaction(SIGHUP, &action, &g_previousHangUp);
}

void watch(QObject *context, std::function<void()> terminate)
{
    if (g_signalPipe[0] < 0)
        return;
    g_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(g_notifier, &QSocketNotifier::activated, context, [terminate = std::move(terminate)] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) { }
        // The orderly end has its own while to finish.
        if (g_termination != 0)
            ::alarm(terminationGraceSeconds);
        terminate();
    });
}

void giveBack()
{
    if (g_signalPipe[0] < 0)
        return;
    // The handlers go before the pipe they write to: a signal arriving later must not write
    // into whatever file comes to use the pipe's number next.
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGHUP, &g_previousHangUp, nullptr);
    ::alarm(0);
    sigaction(SIGALRM, &g_previousAlarm, nullptr);
    g_termination = 0;
    delete g_notifier;
    g_notifier = nullptr;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

} // namespace terminationsignals
