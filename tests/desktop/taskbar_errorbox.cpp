// The program as it starts, with one event handler that fails right after the main window
// shows, so that the default error display's box is open on the desktop: the task-bar tests
// look at the entries while it shows.

#include "Uabout.h"
#include "application/application.h"
#include "base/error.h"
#include "uende.h"
#include "umain.h"

#include <QTimer>

int main(int, char **argv)
{
    Application app(argv[0]);
    app.setTitle(QStringLiteral("TABLI"));
    app.createForm(Form1);
    app.createForm(Form2);
    app.createForm(AboutBox);
    QTimer::singleShot(0, &app, [] { throw InvalidOperation(QStringLiteral("Fehler im Test")); });
    app.run();
    app.teardown();
    return 0;
}
