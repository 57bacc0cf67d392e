#pragma once

#include <QFlags>
#include <QString>
#include <QStringView>

#include <optional>

// The behaviour switches of a string grid, by the names its stored description uses.
enum class GridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
Q_DECLARE_FLAGS(GridOptions, GridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOptions)

// Looks an option up by its name in a stored description ("goEditing"); nothing if unknown.
std::optional<GridOption> gridOptionFromName(QStringView name);
QString gridOptionName(GridOption option);

// Which scroll bars a grid may show; each still shows only when its axis can scroll.
enum class GridScrollBars { ssNone, ssHorizontal, ssVertical, ssBoth };

// What a stored description may say about a grid's shape. Values a description leaves out keep
// the defaults below.
struct GridSettings
{
    int ColCount = 5;
    int RowCount = 5;
    int DefaultColWidth = 64;
    int DefaultRowHeight = 24;
    int FixedCols = 1;
    int FixedRows = 1;
    int GridLineWidth = 1;
    GridOptions Options = GridOption::goFixedVertLine | GridOption::goFixedHorzLine | GridOption::goVertLine
        | GridOption::goHorzLine;
    GridScrollBars ScrollBars = GridScrollBars::ssBoth;
};
