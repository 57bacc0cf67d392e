// Built into a copy of the program for the start-up benchmark only: once the main window's
// first paint has reached the X server, it prints "painted <CLOCK_MONOTONIC nanoseconds>" and
// ends the program through its ordinary quit request. The program itself has no such hook.

#include "toolkit/application.h"
#include "toolkit/form.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void reportPaintedAndQuit()
{
    // Requests are handled in order, so once the server has answered a round trip after the
    // backing store was handed over, the picture is on the screen.
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    Application::instance()->terminate();
}

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_reported && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            Application *app = Application::instance();
            if (widget && app && app->mainForm() && widget->window() == app->mainForm()) {
                m_reported = true;
                QTimer::singleShot(0, reportPaintedAndQuit);
            }
        }
        return false;
    }

private:
    bool m_reported = false;
};

void installProbe()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintProbe(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
