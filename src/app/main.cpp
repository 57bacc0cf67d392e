// The program's start-up, in the order it runs (the toolkit's steps are in
// application/startup.cpp): the steps before the display opens, the application object with
// its icon, the title, the three windows in their fixed order (the first created becomes the
// main window, whose closing ends the program), then the message loop and the teardown.

#include "Uabout.h"
#include "application/application.h"
#include "application/startup.h"
#include "uende.h"
#include "umain.h"

int main(int, char **argv)
{
    // The system's resources, the termination signals, the display, the environment as Qt is
    // to see it, the font configuration read meanwhile. Without a display: exit code 1.
    startup::beforeDisplay(argv[0]);
    // Opens the display, then what every window shares: style, palette, font, icon, the
    // task-bar entry, the session.
    Application app(argv[0]);
    // Exit code 0 after a normal end, 1 after an error during start-up, which is shown first.
    return app.start([&app] {
        // The title before any window exists.
        app.setTitle(QStringLiteral("TABLI"));
        app.createForm(Form1);
        app.createForm(Form2);
        app.createForm(AboutBox);
    });
}
