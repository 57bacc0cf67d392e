// The program as it starts, with one event handler that fails right after the main window
// shows, so that the default error display's box is open on the desktop: the task-bar tests
// look at the entries while it shows.

#include "Uabout.h"
#include "application/application.h"
#include "base/error.h"
#include "uende.h"
#include "umain.h"

#include <QEvent>
#include <QTimer>

namespace {

// Throws from the event loop once the main window has been shown, which it is when the window
// manager has said which frame the window gets.
class ThrowAfterShow final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_thrown) {
            m_thrown = true;
            QTimer::singleShot(0, this, [] { throw InvalidOperation(QStringLiteral("Fehler im Test")); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_thrown = false;
};

} // namespace

int main(int, char **argv)
{
    Application app(argv[0]);
    app.setTitle(QStringLiteral("TABLI"));
    app.createForm(Form1);
    app.createForm(Form2);
    app.createForm(AboutBox);
    ThrowAfterShow thrower;
    Form1->installEventFilter(&thrower);
    app.run();
    app.teardown();
    return 0;
}
