// The program's start-up: the application object, its title, the three windows in their
// fixed order (the first becomes the main window), the message loop and the teardown.

#include "Uabout.h"
#include "toolkit/application.h"
#include "uende.h"
#include "umain.h"

int main(int, char **argv)
{
    Application app(argv[0]);
    try {
        app.setTitle(QStringLiteral("TABLI"));
        app.createForm(Form1);
        app.createForm(Form2);
        app.createForm(AboutBox);
    } catch (const TabliError &error) {
        app.showStartupError(error.kind(), error.message());
        return 1;
    } catch (const std::exception &error) {
        app.showStartupError(QStringLiteral("std::exception"), QString::fromUtf8(error.what()));
        return 1;
    }
    app.run();
    app.teardown();
    return 0;
}
