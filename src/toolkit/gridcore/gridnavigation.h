#pragma once

#include "gridcore/gridcore.h"

#include <QPoint>
#include <Qt>

#include <optional>

// A keyboard move worked out but not yet applied. The widget moves the view first, then the
// current cell, so that a move computed from the old view lands where the user expects.
struct GridMove
{
    std::optional<QPoint> topLeftCell; // the view's new top-left cell, if it changes
    std::optional<QPoint> currentCell; // the new current cell, if it changes
    bool keepAnchor = false;           // stretch the selection instead of collapsing it
};

// The arrows, PgUp, PgDn, Home and End: the keys the grid moves by.
bool isGridNavigationKey(int key);

// How many cells a page or a Ctrl+Left/Right jump covers: the fully visible cells after the
// first one, at least 1.
int gridPageStep(const GridCore &grid, Axis axis);

// The move a navigation key makes from the grid's present state, or nothing when the key is
// not a navigation key or the move is stopped by the grid's edges. Alt changes nothing;
// Shift keeps the anchor where range selection is on.
std::optional<GridMove> gridNavigationMove(const GridCore &grid, int key, Qt::KeyboardModifiers modifiers);
