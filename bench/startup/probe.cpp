// Built into a copy of the program for the start-up benchmark only: once the main window's
// first paint has reached the X server, it prints "painted <CLOCK_MONOTONIC nanoseconds>" and
// ends the program through its ordinary quit request. The program itself has no such hook.

#include "firstpaint.h"
#include "application/application.h"
#include "forms/form.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace {

void reportPaintedAndQuit()
{
    reportPainted();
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
