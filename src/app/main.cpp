// The program's start-up: the application object with its icon, the title, the three windows
// in their fixed order (the first created becomes the main window, whose closing ends the
// program), then the message loop and the teardown.

#include "Uabout.h"
#include "application/application.h"
#include "uende.h"
#include "umain.h"

int main(int, char **argv)
{
    Application app(argv[0]);
    return app.start([&app] {
        app.setTitle(QStringLiteral("TABLI"));
        app.createForm(Form1);
        app.createForm(Form2);
        app.createForm(AboutBox);
    });
}
