#pragma once

// What a change of the grid asks of the screen: which pixels are shifted and which areas are
// drawn anew, worked out from the core as it is after the change, without a widget.

#include "gridcore/gridcore.h"

#include <QPoint>
#include <QRect>
#include <QVarLengthArray>

// One step of bringing the screen up to date, in client pixels.
struct RepaintStep
{
    enum class Kind {
        Shift,  // move the pixels of the area by the distance; what comes into view is exposed
        Redraw, // draw the area anew
    };
    Kind kind = Kind::Redraw;
    QRect area;
    QPoint distance;
};

// The steps are taken in their order: a shift moves the areas already marked for drawing
// along with the pixels, so the cells that changed are marked only after the shifts, at their
// new places.
struct RepaintPlan
{
    // The whole grid, its border and the corner between the bars too, is drawn anew before
    // the steps.
    bool wholeGrid = false;
    QVarLengthArray<RepaintStep, 12> steps;
};

// The plan for a change the core has just made. After a move of the view the scrollable part
// is shifted by the change's pixel shift, the header row with the columns and the header column
// with the rows, or the client area is drawn anew when the shift is as large as that part. A
// cell cut by the client edge before or after the move is drawn again, its header cell and the
// current cell among it: their edges and the focus rectangle lie at the edge, not where the
// shifted pixels put them. The changed cells are drawn last; a rectangle of cells within an
// earlier one is left out, and areas side by side with only a grid line between them are drawn
// in one piece, the line included.
RepaintPlan planRepaint(const GridCore &core, const GridChange &change);
