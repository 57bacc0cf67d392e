/*
 * Turns a change the core has already made into an ordered list of shifts and redraws. A moved
 * view is planned first, as shifts of the scrollable part or one redraw of the client area; the
 * changed cells follow, merged into few rectangles. Areas come from the core's present layout, so
 * the plan must be made before the grid changes again.
 */
#include "gridcore/gridrepaint.h"

#include <algorithm>
#include <cstdlib>

namespace {

void redraw(RepaintPlan &plan, const QRect &area)
{
    plan.steps.append(RepaintStep {RepaintStep::Kind::Redraw, area, QPoint()});
}

void redrawCells(RepaintPlan &plan, const GridCore &core, const QRect &cells)
{
    const QRect area = core.cellsArea(cells);
    if (!area.isEmpty())
        redraw(plan, area);
}

// A column or row cut by the client edge: its header cells, and the current cell when it lies
// in it.
void redrawEdgeCells(RepaintPlan &plan, const GridCore &core, Axis axis, int index)
{
    // No cell was cut at the edge.
    if (index < 0)
        return;
    const QPoint current = core.currentCell();
    if (axis == Axis::Horizontal) {
        redrawCells(plan, core, QRect(index, 0, 1, core.fixedCount(Axis::Vertical)));
        if (current.x() == index)
            redrawCells(plan, core, QRect(current, current));
    } else {
        redrawCells(plan, core, QRect(0, index, core.fixedCount(Axis::Horizontal), 1));
        if (current.y() == index)
            redrawCells(plan, core, QRect(current, current));
    }
}

void planShift(RepaintPlan &plan, const GridCore &core, const GridChange &change)
{
    const QSize client = core.clientSize();
    const GridAxisLayout columns = core.AxisLayout(Axis::Horizontal);
    const GridAxisLayout rows = core.AxisLayout(Axis::Vertical);
    const int dx = change.pixelShift.x();
    const int dy = change.pixelShift.y();
    const int scrolledWidth = columns.clientExtent - columns.fixedEnd;
    const int scrolledHeight = rows.clientExtent - rows.fixedEnd;
    // A shift as large as the scrollable part leaves no drawn pixel to reuse: with a client width
    // of 300 and fixed columns ending at 60, that is 240 pixels or more either way.
    if (std::abs(dx) >= scrolledWidth || std::abs(dy) >= scrolledHeight) {
        redraw(plan, QRect(QPoint(0, 0), client));
        return;
    }
    if (dx != 0) {
        // The area spans the full height, so the header row moves with its columns while the fixed
        // columns stay put.
        plan.steps.append(RepaintStep {RepaintStep::Kind::Shift,
                                       QRect(columns.fixedEnd, 0, scrolledWidth, client.height()), QPoint(dx, 0)});
        // The column the old view cut was drawn only in part, and its visible part may differ now,
        // so it is redrawn along with the column cut in the new view.
        redrawEdgeCells(plan, core, Axis::Horizontal, core.cutCell(Axis::Horizontal, change.oldTopLeft.x()));
        redrawEdgeCells(plan, core, Axis::Horizontal, columns.cut);
    }
    if (dy != 0) {
        plan.steps.append(RepaintStep {RepaintStep::Kind::Shift,
                                       QRect(0, rows.fixedEnd, client.width(), scrolledHeight), QPoint(0, dy)});
        redrawEdgeCells(plan, core, Axis::Vertical, core.cutCell(Axis::Vertical, change.oldTopLeft.y()));
        redrawEdgeCells(plan, core, Axis::Vertical, rows.cut);
    }
}

// Whether two areas of cells lie side by side or one above the other with only a grid line
// between them, so that together they make one rectangle.
bool areNeighbours(const GridCore &core, const QRect &a, const QRect &b)
{
    if (a.top() == b.top() && a.height() == b.height()) {
        // QRect's right edge is its last pixel, hence the 1: areas 10 to 49 and 51 to 90 leave a
        // gap of 1. Overlapping areas give a negative gap and do not count.
        const int gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right()) - 1;
        return gap >= 0 && gap <= core.lineWidth(Axis::Horizontal);
    }
    if (a.left() == b.left() && a.width() == b.width()) {
        const int gap = std::max(a.top(), b.top()) - std::min(a.bottom(), b.bottom()) - 1;
        return gap >= 0 && gap <= core.lineWidth(Axis::Vertical);
    }
    return false;
}

// The same cell often comes twice, as the old current cell and in the selection's change.
void planChangedCells(RepaintPlan &plan, const GridCore &core, const QList<QRect> &changed)
{
    QVarLengthArray<QRect, 8> areas;
    for (qsizetype k = 0; k < changed.size(); ++k) {
        const QRect &cells = changed.at(k);
        const auto seenBefore = changed.cbegin() + k;
        if (std::any_of(changed.cbegin(), seenBefore, [&](const QRect &earlier) { return earlier.contains(cells); }))
            continue;
        QRect area = core.cellsArea(cells);
        if (area.isEmpty())
            continue;
        for (qsizetype i = 0; i < areas.size();) {
            if (areas[i].contains(area) || area.contains(areas[i]) || areNeighbours(core, areas[i], area)) {
                // The union covers no more than the two areas and the grid line between them.
                area |= areas[i];
                areas.erase(areas.begin() + i);
                // The grown area may now fit one already passed, so the search starts over. With a
                // two-cell row stored above a single cell, the cell that completes the lower row
                // joins that one first, and only then the upper row. Each merge removes an entry,
                // so the loop ends.
                i = 0;
            } else {
                ++i;
            }
        }
        areas.append(area);
    }
    for (const QRect &area : areas)
        redraw(plan, area);
}

} // namespace

RepaintPlan planRepaint(const GridCore &core, const GridChange &change)
{
    RepaintPlan plan;
    if (change.wholeGrid)
        plan.wholeGrid = true;
    else if (change.viewMoved())
        planShift(plan, core, change);
    // These come after the shifts because their areas are positions in the new view; drawn
    // earlier, they would be moved away.
    planChangedCells(plan, core, change.repaintCells);
    return plan;
}
