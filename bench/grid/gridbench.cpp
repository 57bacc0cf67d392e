// Instruction counts of the grid's repaints, under valgrind's callgrind. The program shows the
// main window with its grid at the stored size on the offscreen platform and takes each step
// once to warm caches up, then once more while callgrind collects, dumping the counts under the
// step's name. bench/grid/run.py runs it and prints each step against the full repaint.
//
// Without valgrind the steps simply run, which checks that the program works.

#include "application/application.h"
#include "gridwidget/stringgrid.h"
#include "umain.h"

#include "../common/paintstep.h"

#include <QtTest>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <functional>

namespace {

bool measure(TStringGrid *grid, PaintCounter &counter, const char *name, const std::function<void()> &step)
{
    // Once to warm up, once counted.
    if (!runStep(grid->window(), counter, step))
        return false;
    CALLGRIND_TOGGLE_COLLECT;
    const bool painted = runStep(grid->window(), counter, step);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
    if (!painted)
        std::fprintf(stderr, "gridbench: %s did not repaint the grid\n", name);
    return painted;
}

} // namespace

int main(int, char **argv)
{
    Application app(argv[0]);
    TStringGrid *grid = showStoredGrid(app, "gridbench");
    if (!grid)
        return 2;
    PaintCounter counter(grid);
    QTest::qWait(50);

    // A key press as the keyboard delivers it to the focused grid; the release does nothing there.
    auto key = [grid](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [grid, k, modifiers] {
            QKeyEvent press(QEvent::KeyPress, k, modifiers);
            QApplication::sendEvent(grid, &press);
        };
    };
    // The grid's own operations, as a click or a key ends up calling them.
    auto moveBy = [grid](int dx, int dy, bool keepAnchor) {
        return [grid, dx, dy, keepAnchor] {
            const QPoint to = grid->currentCell() + QPoint(dx, dy);
            grid->SetCurrentCell(to.x(), to.y(), keepAnchor);
        };
    };
    auto fullRepaint = [grid] { grid->update(); };
    bool ok = true;
    ok = ok && measure(grid, counter, "full repaint", fullRepaint);
    ok = ok && measure(grid, counter, "move within the view", moveBy(1, 0, false));
    ok = ok && measure(grid, counter, "stretch by one cell", moveBy(0, 1, true));
    ok = ok && measure(grid, counter, "one-row scroll", key(Qt::Key_Down, Qt::ControlModifier));
    // The same by key, the delivery of the key press included.
    ok = ok && measure(grid, counter, "move by the Right key", key(Qt::Key_Right));
    ok = ok && measure(grid, counter, "stretch by Shift+Down", key(Qt::Key_Down, Qt::ShiftModifier));
    // A megabyte of text in a cell in view, with its lines broken now and then.
    QString longText;
    longText.reserve(1 << 20);
    while (longText.size() < (1 << 20))
        longText += QStringLiteral("Ä lange, lange Täxt i dr Zälle, ohni Änd. ");
    longText.truncate(1 << 20);
    grid->SetCellText(4, 8, longText);
    ok = ok && measure(grid, counter, "full repaint, one megabyte in a cell", fullRepaint);
    return ok ? 0 : 1;
}
