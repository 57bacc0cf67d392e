// What the callgrind benchmarks share: the main window's grid shown at its stored size, and a step
// taken together with the repaint it causes.
#pragma once

#include "application/application.h"
#include "gridwidget/stringgrid.h"
#include "umain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>

// Counts the paints the watched widgets receive, so a step can wait for the one that follows it.
class PaintCounter : public QObject
{
public:
    PaintCounter() = default;
    explicit PaintCounter(QWidget *widget) { watch(widget); }
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the step and the repaint it asks for: the window's update request is taken at once.
// Should the request not be queued yet, waiting blocks in the event loop, which costs no
// instructions while nothing happens.
inline bool runStep(QWidget *window, PaintCounter &counter, const std::function<void()> &step)
{
    const int before = counter.paints;
    step();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    if (counter.paints != before)
        return true;
    QElapsedTimer waited;
    waited.start();
    while (counter.paints == before) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Shows the main window, active, with its grid at the stored size. The window's frame and menu
// bar differ from platform to platform, so the window is sized by what its grid gets. Returns
// the grid, or null after saying what went wrong.
inline TStringGrid *showStoredGrid(Application &app, const char *bench)
{
    app.setTitle(QStringLiteral("TABLI"));
    app.createForm(Form1);
    TStringGrid *grid = Form1->StringGrid1;
    Form1->show();
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        return nullptr;
    const QSize stored(788, 505);
    Form1->resize(Form1->size() + stored - grid->size());
    QCoreApplication::processEvents();
    if (grid->size() != stored || !grid->hasFocus()) {
        std::fprintf(stderr, "%s: the grid is %dx%d%s\n", bench, grid->width(), grid->height(),
                     grid->hasFocus() ? "" : " and has no focus");
        return nullptr;
    }
    return grid;
}
