// Repaint planning on the grid's core at the main window's stored size: 768 x 485 client
// pixels, columns 75 + 1 and rows 16 + 1 wide, the header column and row ending at x 76 and
// y 17. Column c starts at x 76 * c and row r at y 17 * r while the view starts at column and
// row 1; column 10 and row 28 are cut by the client edge at x 768 and y 485.

#include "../common/storedgrid.h"
#include "gridcore/gridrepaint.h"

#include <QtTest>

#include <functional>

namespace {

using storedgrid::barExtent;
using storedgrid::storedRoom;
using storedgrid::storedSettings;

// A step as the rows write it: "shift dx,dy in x,y wxh" or "redraw x,y wxh".
QString describe(const RepaintStep &step)
{
    const QRect &a = step.area;
    const QString area = QStringLiteral("%1,%2 %3x%4").arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height());
    if (step.kind == RepaintStep::Kind::Shift)
        return QStringLiteral("shift %1,%2 in %3").arg(step.distance.x()).arg(step.distance.y()).arg(area);
    return QStringLiteral("redraw ") + area;
}

QStringList describe(const RepaintPlan &plan)
{
    QStringList lines;
    if (plan.wholeGrid)
        lines.append(QStringLiteral("whole grid"));
    for (const RepaintStep &step : plan.steps)
        lines.append(describe(step));
    return lines;
}

struct PlanCase
{
    const char *name;
    int lineWidth = 1;
    // Brings the grid to the state before the change; the change then is what is planned.
    std::function<void(GridCore &)> before = [](GridCore &) {};
    std::function<GridChange(GridCore &)> change;
    QStringList plan;
};

const QList<PlanCase> &planCases()
{
    static const QList<PlanCase> cases {
        {.name = "current cell to its right neighbour: both in one piece with the line between",
         .change = [](GridCore &g) { return g.SetCurrentCell(2, 1, false); },
         .plan = {"redraw 76,17 151x16"}},
        {.name = "selection stretched one row down: both cells in one piece",
         .change = [](GridCore &g) { return g.SetCurrentCell(1, 2, true); },
         .plan = {"redraw 76,17 75x33"}},
        {.name = "current cell two columns on: two areas",
         .change = [](GridCore &g) { return g.SetCurrentCell(3, 1, false); },
         .plan = {"redraw 76,17 75x16", "redraw 228,17 75x16"}},
        {.name = "neighbours across a three-pixel line",
         .lineWidth = 3,
         .change = [](GridCore &g) { return g.SetCurrentCell(2, 1, false); },
         .plan = {"redraw 78,19 153x16"}},
        {.name = "neighbours without lines",
         .lineWidth = 0,
         .change = [](GridCore &g) { return g.SetCurrentCell(1, 2, true); },
         .plan = {"redraw 75,16 75x32"}},
        // The bottom row and the right column leave the selection; the old current cell lies
        // within the bottom row and is left out; the new one touches neither area along a
        // whole side.
        {.name = "selection shrunk by a row and a column",
         .before = [](GridCore &g) { g.SetCurrentCell(3, 3, true); },
         .change = [](GridCore &g) { return g.SetCurrentCell(2, 2, true); },
         .plan = {"redraw 76,51 227x16", "redraw 228,17 75x33", "redraw 152,34 75x16"}},
        {.name = "a change of size draws the whole grid",
         .change = [](GridCore &g) { return g.SetColumnWidth(3, 100); },
         .plan = {"whole grid"}},
        {.name = "nothing changed", .change = [](GridCore &g) { return g.SetTopLeftCell(1, 1); }, .plan = {}},
        // Row 28 was cut at the bottom and row 29 is now: their header cells are drawn again.
        {.name = "one row down",
         .change = [](GridCore &g) { return g.SetTopLeftCell(1, 2); },
         .plan = {"shift 0,-17 in 0,17 768x468", "redraw 0,459 75x16", "redraw 0,476 75x9"}},
        // Row 29, cut before, is out of view now.
        {.name = "one row up",
         .before = [](GridCore &g) { g.SetTopLeftCell(1, 2); },
         .change = [](GridCore &g) { return g.SetTopLeftCell(1, 1); },
         .plan = {"shift 0,17 in 0,17 768x468", "redraw 0,476 75x9"}},
        {.name = "one column right and one row down",
         .change = [](GridCore &g) { return g.SetTopLeftCell(2, 2); },
         .plan = {"shift -76,0 in 76,0 692x485", "redraw 684,0 75x16", "redraw 760,0 8x16",
                  "shift 0,-17 in 0,17 768x468", "redraw 0,459 75x16", "redraw 0,476 75x9"}},
        // The current cell in the column cut before the move is drawn again with its header
        // cell, and once more as a changed cell.
        {.name = "current cell onto the cut column",
         .change = [](GridCore &g) { return g.SetCurrentCell(10, 1, false); },
         .plan = {"shift -76,0 in 76,0 692x485", "redraw 684,0 75x16", "redraw 684,17 75x16", "redraw 760,0 8x16",
                  "redraw 684,17 75x16"}},
        // The current cell is in column 11, which the view starting at column 2 cuts; column
        // 12, cut before, is out of view now.
        {.name = "one column left onto the current cell's column",
         .before = [](GridCore &g) { g.SetCurrentCell(11, 5, false); },
         .change = [](GridCore &g) { return g.SetTopLeftCell(2, 1); },
         .plan = {"shift 76,0 in 76,0 692x485", "redraw 760,0 8x16", "redraw 760,85 8x16"}},
        {.name = "a shift as large as the scrolled part draws the client area",
         .change = [](GridCore &g) { return g.SetTopLeftCell(1, 29); },
         .plan = {"redraw 0,0 768x485"}},
        {.name = "a far move draws the client area and then the new current cell",
         .change = [](GridCore &g) { return g.SetCurrentCell(1, 100, false); },
         .plan = {"redraw 0,0 768x485", "redraw 76,459 75x16"}},
    };
    return cases;
}

} // namespace

class GridRepaintTest : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void cutCellIsTheLayoutsCut_data();
    void cutCellIsTheLayoutsCut();
};

void GridRepaintTest::plan_data()
{
    QTest::addColumn<int>("row");
    for (qsizetype i = 0; i < planCases().size(); ++i)
        QTest::newRow(planCases().at(i).name) << int(i);
}

void GridRepaintTest::plan()
{
    QFETCH(int, row);
    const PlanCase &planCase = planCases().at(row);
    GridSettings settings = storedSettings();
    settings.GridLineWidth = planCase.lineWidth;
    GridCore grid(settings);
    grid.setAvailableSize(storedRoom, barExtent);
    planCase.before(grid);
    const GridChange change = planCase.change(grid);
    QCOMPARE(describe(planRepaint(grid, change)), planCase.plan);
}

void GridRepaintTest::cutCellIsTheLayoutsCut_data()
{
    QTest::addColumn<QSize>("room");
    QTest::newRow("stored size") << storedRoom;
    QTest::newRow("every column and row in view") << QSize(2500, 6000);
    QTest::newRow("narrower than one column") << QSize(120, 40);
    QTest::newRow("no room") << QSize(0, 0);
}

// For every first cell the view can have, the cut it is planned with is the cut the layout
// has once the view starts there.
void GridRepaintTest::cutCellIsTheLayoutsCut()
{
    QFETCH(QSize, room);
    GridCore grid(storedSettings());
    grid.setAvailableSize(room, barExtent);
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        const int maximumFirst = grid.AxisLayout(axis).maximumFirst;
        for (int first = grid.fixedCount(axis); first <= maximumFirst; ++first) {
            const int planned = grid.cutCell(axis, first);
            grid.SetTopLeftCell(axis == Axis::Horizontal ? first : 1, axis == Axis::Vertical ? first : 1);
            QVERIFY2(planned == grid.AxisLayout(axis).cut, qPrintable(QStringLiteral("first %1").arg(first)));
        }
    }
}

QTEST_APPLESS_MAIN(GridRepaintTest)
#include "gridrepaint_test.moc"
