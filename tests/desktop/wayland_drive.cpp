// The program as it starts, driven from inside through a short session of use, for a desktop
// where the test cannot send input of its own (a headless Wayland compositor has no seat to
// drive): a menu opened and closed, text typed into the grid, the about box shown and closed,
// and the exit question answered with "Möu". Each step prints "ok" and what it saw, or
// "failed" and ends with exit code 2; after the last the program ends as it always does.

#include "Uabout.h"
#include "application/application.h"
#include "controls/menubar.h"
#include "gridwidget/stringgrid.h"
#include "uende.h"
#include "umain.h"

#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Step
{
    const char *what;
    std::function<void()> act; // posted, so that a modal showing it starts runs freely
    std::function<bool()> done;
};

bool shownOnScreen(QWidget *widget)
{
    return widget && widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
}

// A compositor without a seat activates no window, so keys go to the widget that has the
// focus within its window, and menus are opened with the mouse.
void key(QWidget *window, Qt::Key k)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, k);
}

void clickTitle(int index)
{
    TMenuBar *bar = Form1->menuBarWidget();
    const QList<QAction *> titles = bar->actions();
    const int at = index < 0 ? int(titles.size()) + index : index;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(titles.at(at)).center());
}

void clickLastEntry()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return;
    QAction *last = nullptr;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            last = action;
    }
    // The pointer comes to the entry in a few steps before it presses, as a hand's does: Qt
    // 6.8's menus take no click until the pointer has moved over them several times (a click
    // after fewer than seven motions closed the menu and chose nothing when tried).
    const QPoint at = menu->actionGeometry(last).center();
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(menu->windowHandle(), QPoint(at.x(), at.y() * i / steps));
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
}

QWidget *g_firstMenu = nullptr;

} // namespace

int main(int, char **argv)
{
    Application app(argv[0]);
    app.setTitle(QStringLiteral("TABLI"));
    app.createForm(Form1);
    app.createForm(Form2);
    app.createForm(AboutBox);

    std::vector<Step> steps = {
        {"main window shown", [] {}, [] { return shownOnScreen(Form1); }},
        {"Datei menu open", [] { clickTitle(0); },
         [] { return shownOnScreen(g_firstMenu = QApplication::activePopupWidget()); }},
        {"Hiuf menu open", [] { clickTitle(-1); },
         [] {
             QWidget *popup = QApplication::activePopupWidget();
             return popup && popup != g_firstMenu && shownOnScreen(popup);
         }},
        {"menus closed", [] { clickTitle(-1); }, [] { return !QApplication::activePopupWidget(); }},
        {"text in the grid",
         [] {
             // Where an activation would have put the focus.
             Form1->StringGrid1->setFocus();
             for (const Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Return})
                 key(Form1, k);
         },
         [] { return Form1->StringGrid1->CellText(1, 1) == QStringLiteral("abc"); }},
        {"Hiuf menu open again", [] { clickTitle(-1); }, [] { return shownOnScreen(QApplication::activePopupWidget()); }},
        {"about box shown", [] { clickLastEntry(); },
         [] { return shownOnScreen(AboutBox) && QApplication::activeModalWidget() == AboutBox; }},
        {"about box closed", [] { key(AboutBox, Qt::Key_Return); }, [] { return !AboutBox->isVisible(); }},
        {"Datei menu open again", [] { clickTitle(0); }, [] { return shownOnScreen(QApplication::activePopupWidget()); }},
        {"exit question shown", [] { clickLastEntry(); },
         [] { return shownOnScreen(Form2) && QApplication::activeModalWidget() == Form2; }},
        {"answered", [] { key(Form2, Qt::Key_Return); }, [] { return true; }},
    };

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    size_t next = 0;
    bool acted = false;
    QDeadlineTimer deadline(20000);
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, &app, [&] {
        if (next >= steps.size())
            return;
        Step &step = steps[next];
        if (!acted) {
            acted = true;
            deadline = QDeadlineTimer(20000);
            QTimer::singleShot(0, &app, step.act);
            return;
        }
        if (step.done()) {
            const QSize outer = Form1->frameGeometry().size();
            std::printf("ok %s (main window %dx%d)\n", step.what, outer.width(), outer.height());
            std::fflush(stdout);
            ++next;
            acted = false;
        } else if (deadline.hasExpired()) {
            std::printf("failed %s\n", step.what);
            std::fflush(stdout);
            std::exit(2);
        }
    });
    stepper.start(10);
    app.run();
    app.teardown();
    return 0;
}
