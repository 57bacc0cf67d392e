// The termination signals: the application object takes SIGTERM and SIGHUP while it lives and
// gives both back as they were when it goes, so that no handler is left writing into a pipe
// that is closed (or whose number another file uses by then).

#include "application/application.h"

#include <QtTest>

#include <csignal>
#include <memory>

namespace {

using Handler = void (*)(int);

Handler currentHandler(int signal)
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

void markHangUp(int) { }

} // namespace

class SignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void handlersAreGivenBackWithTheApplication();
};

void SignalsTest::handlersAreGivenBackWithTheApplication()
{
    // Whatever was there before comes back: the default for one, a handler for the other.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, markHangUp);
    {
        Application app("signals_test");
        QVERIFY(currentHandler(SIGTERM) != SIG_DFL);
        QVERIFY(currentHandler(SIGHUP) != markHangUp);
        QVERIFY(currentHandler(SIGTERM) == currentHandler(SIGHUP));
    }
    QVERIFY2(currentHandler(SIGTERM) == SIG_DFL, "SIGTERM is not given back");
    QVERIFY2(currentHandler(SIGHUP) == markHangUp, "SIGHUP is not given back");
    std::signal(SIGHUP, SIG_DFL);
}

int main(int argc, char **argv)
{
    // The test makes its own application objects.
    SignalsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "signals_test.moc"
