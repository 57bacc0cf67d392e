/*
 * Works out where a navigation key would take the grid's view and current cell, without changing
 * the grid. The key first gives raw targets, counted in single cells or page steps, that may lie
 * outside the grid. These are then clamped, and only a target that differs from the present state
 * goes into the move.
 */
#include "gridcore/gridnavigation.h"

#include <algorithm>

bool isGridNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

int gridPageStep(const GridCore &grid, Axis axis)
{
    const GridAxisLayout layout = grid.AxisLayout(axis);
    // With row 8 at the top and row 17 the last fully visible, the step is 9, so row 17 becomes
    // the top row after a page. When only the first cell fits, the difference is 0 and the lower
    // bound still lets the key move.
    return std::max(1, layout.lastFullyVisible - layout.first);
}

std::optional<GridMove> gridNavigationMove(const GridCore &grid, int key, Qt::KeyboardModifiers modifiers)
{
    if (!isGridNavigationKey(key))
        return std::nullopt;

    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const QPoint current = grid.currentCell();
    const QPoint topLeft = grid.topLeftCell();
    const int pageWidth = gridPageStep(grid, Axis::Horizontal);
    const int pageHeight = gridPageStep(grid, Axis::Vertical);
    const int firstCol = grid.fixedCount(Axis::Horizontal);
    const int firstRow = grid.fixedCount(Axis::Vertical);
    const int lastCol = grid.count(Axis::Horizontal) - 1;
    const int lastRow = grid.count(Axis::Vertical) - 1;

    QPoint newCurrent = current;
    QPoint newTopLeft = topLeft;
    switch (key) {
    case Qt::Key_Up:
        // With Ctrl only the view scrolls; the current cell stays, even if it leaves the view.
        if (ctrl)
            newTopLeft.ry() -= 1;
        else
            newCurrent.ry() -= 1;
        break;
    case Qt::Key_Down:
        if (ctrl)
            newTopLeft.ry() += 1;
        else
            newCurrent.ry() += 1;
        break;
    case Qt::Key_Left:
        // Moving both by the same step keeps the cell the same number of columns from the view's
        // left one, unless clamping cuts one of them short.
        if (ctrl) {
            newCurrent.rx() -= pageWidth;
            newTopLeft.rx() -= pageWidth;
        } else {
            newCurrent.rx() -= 1;
        }
        break;
    case Qt::Key_Right:
        if (ctrl) {
            newCurrent.rx() += pageWidth;
            newTopLeft.rx() += pageWidth;
        } else {
            newCurrent.rx() += 1;
        }
        break;
    case Qt::Key_PageUp:
        if (ctrl) {
            newCurrent.setY(topLeft.y());
        } else {
            newCurrent.ry() -= pageHeight;
            newTopLeft.ry() -= pageHeight;
        }
        break;
    case Qt::Key_PageDown:
        if (ctrl) {
            newCurrent.setY(grid.AxisLayout(Axis::Vertical).lastFullyVisible);
        } else {
            newCurrent.ry() += pageHeight;
            newTopLeft.ry() += pageHeight;
        }
        break;
    case Qt::Key_Home:
        // The view's target stays as it was: showing the new cell is left to the scrolling that
        // follows the current cell.
        newCurrent = ctrl ? QPoint(firstCol, firstRow) : QPoint(firstCol, current.y());
        break;
    case Qt::Key_End:
        newCurrent = ctrl ? QPoint(lastCol, lastRow) : QPoint(lastCol, current.y());
        break;
    }

    // The view is clamped and moved before the current cell, so the current cell's own
    // scrolling into view starts from the view the key asked for.
    const GridAxisLayout columns = grid.AxisLayout(Axis::Horizontal);
    const GridAxisLayout rows = grid.AxisLayout(Axis::Vertical);
    // With data rows 1 to 19 and a largest top row of 10, Page Down by 9 from top row 8 and
    // current row 15 asks for 17 and 24 and gets 10 and 19.
    newTopLeft = QPoint(std::clamp(newTopLeft.x(), firstCol, columns.maximumFirst),
                        std::clamp(newTopLeft.y(), firstRow, rows.maximumFirst));
    newCurrent = QPoint(std::clamp(newCurrent.x(), firstCol, lastCol), std::clamp(newCurrent.y(), firstRow, lastRow));

    GridMove move;
    if (newTopLeft != topLeft)
        move.topLeftCell = newTopLeft;
    if (newCurrent != current)
        move.currentCell = newCurrent;
    move.keepAnchor = modifiers.testFlag(Qt::ShiftModifier)
        && grid.settings().Options.testFlag(GridOption::goRangeSelect);
    if (!move.topLeftCell && !move.currentCell)
        return std::nullopt;
    return move;
}
