#pragma once

// The main window's grid as its stored description sets it up, for the tests of the grid's
// core, its sizing and its widget: 32 x 299 cells of 75 x 16 pixels with one-pixel lines, and
// the room inside its edge at the stored size, 784 x 501, with 16-pixel scroll bars.

#include "gridcore/gridcore.h"
#include "gridcore/gridsettings.h"

#include <QSize>

namespace storedgrid {

inline const QSize storedRoom(784, 501);
inline constexpr int barExtent = 16;

inline GridSettings storedSettings()
{
    GridSettings settings;
    settings.ColCount = 32;
    settings.RowCount = 299;
    settings.DefaultColWidth = 75;
    settings.DefaultRowHeight = 16;
    settings.FixedCols = 1;
    settings.FixedRows = 1;
    settings.GridLineWidth = 1;
    settings.Options = GridOption::goFixedVertLine | GridOption::goFixedHorzLine | GridOption::goVertLine
        | GridOption::goHorzLine | GridOption::goRangeSelect | GridOption::goDrawFocusSelected | GridOption::goRowSizing
        | GridOption::goColSizing | GridOption::goEditing;
    return settings;
}

inline GridCore storedGrid(QSize room = storedRoom)
{
    GridCore grid(storedSettings());
    grid.setAvailableSize(room, barExtent);
    return grid;
}

} // namespace storedgrid
