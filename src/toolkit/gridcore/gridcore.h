#pragma once

// The string grid's state and arithmetic, without a widget: sizes, cell texts, current cell and
// selection, the view (top-left cell), scroll bars, and the hit test for resizing by mouse.
//
// For the widget author:
//
// - Configure once from the stored description with configure(GridSettings); it resets sizes,
//   texts and positions. Give the core the room it has with setAvailableSize(size inside the
//   border, scroll-bar extent) at every resize; it decides which bars show and keeps the view in
//   range. clientSize() is then the area the cells are drawn in.
// - Columns and rows share one code path: most queries take an Axis (Horizontal for columns,
//   Vertical for rows). AxisLayout(axis) gives the values drawing and hit testing need.
// - Geometry is in client pixels: CellArea(col, row) is a cell's content without its grid line,
//   clipped to the client area and empty when out of view; cellsArea(rect) does the same for a
//   rectangle of cells; CellAtPoint(x, y) answers -1 on an axis past the last cell.
// - Every operation that changes what shows returns a GridChange. Apply it in this order:
//   if viewMoved(), shift the scrollable contents by pixelShift (the header row moves with the
//   columns, the header column with the rows; repaint everything when the shift is larger than
//   the visible part) and tell the editor the view moved; then repaint
//   cellsArea() of each of repaintCells. wholeGrid means repaint everything;
//   scrollBarsChanged means the bars' visibility or the client size changed. planRepaint()
//   (gridrepaint.h) works these steps out. After any change of the view, read
//   scrollBarPosition() again.
// - Keyboard navigation is worked out by gridNavigationMove() (gridnavigation.h) and applied by
//   the widget: SetTopLeftCell first, then its own SetCurrentCell, which ends editing and calls
//   the core's SetCurrentCell.
// - Scroll-bar actions: applyScrollAction(axis, action, position). They never move the current
//   cell.
// - Resizing: SizingHitTest(x, y) on press finds the zone, and its drag() is the gesture's
//   starting state; on every move set linePosition to the mouse coordinate plus offset; at
//   release sizingNewSize(drag) gives the size to pass to SetColumnWidth or SetRowHeight, or
//   nothing when the size would be too small.
// - Every operation given a column or row the grid lacks throws GridIndexError and changes
//   nothing. SetCurrentCell also refuses fixed cells, since the current cell is always a data
//   cell; SetTopLeftCell keeps the view within its range by clamping.

#include "gridcore/griderror.h"
#include "gridcore/gridsettings.h"
#include "gridcore/textbuffer.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

enum class Axis { Horizontal, Vertical };

// The layout of one axis for the present sizes, view and client size. Indices are columns for
// the horizontal axis and rows for the vertical one; positions are client pixels.
struct GridAxisLayout
{
    int first = 0;        // the left column or top row of the view
    int lineWidth = 0;    // w: the grid line after every cell
    int clientExtent = 0; // E
    int fixedEnd = 0;     // F: first pixel after the fixed cells' lines
    int cellsEnd = 0;     // where drawn cells end; E when a cell is cut
    int lastFullyVisible = 0;
    int cut = -1;         // the cell the client edge cuts, or -1 when the rest fits
    int lastInView = 0;   // the cut cell, or else the last cell
    int maximumFirst = 0; // the largest left column or top row the view may have
};

// One cell along an axis as it lies on screen: its index, its first pixel and its size without
// the grid line, in client pixels. The last one in view may reach past the client area.
struct CellSpan
{
    int index = 0;
    int start = 0;
    int size = 0;
};

enum class SizingKind { None, Column, Row };

// A resizing gesture that runs: the column or row it sizes, where its line is now, and the
// offset between the line and the mouse, kept from the press.
struct SizingDrag
{
    Axis axis = Axis::Horizontal; // Horizontal sizes a column, Vertical a row
    int index = 0;
    int linePosition = 0; // client x (column) or y (row) of the sizing line
    int offset = 0;       // line position minus the mouse coordinate
};

// The resizing zone found under a point: the column or row whose line it grabs, where that
// line lies and how far from the point. Kind None, index -1, where there is no zone.
struct SizingHit
{
    SizingKind kind = SizingKind::None;
    int index = -1;
    int linePosition = 0;
    int offset = 0;

    // The gesture a press here starts; none outside a zone.
    std::optional<SizingDrag> drag() const;
};

enum class ScrollAction {
    LineBack,    // arrow button up or left
    LineForward, // arrow button down or right
    PageBack,    // trough before the box
    PageForward, // trough after the box
    ToPosition,  // box released at a position, or scroll here
    ToStart,
    ToEnd,
};

// What an operation changed on screen, for repainting no more than needed.
struct GridChange
{
    QPoint oldTopLeft;
    QPoint newTopLeft;
    // How far the scrollable contents moved in pixels: negative when the view moved towards
    // the last column or row.
    QPoint pixelShift;
    // Rectangles of cells, in cell coordinates, whose look changed.
    QList<QRect> repaintCells;
    bool wholeGrid = false;
    bool scrollBarsChanged = false;

    bool viewMoved() const { return oldTopLeft != newTopLeft; }
    bool isEmpty() const { return !viewMoved() && repaintCells.isEmpty() && !wholeGrid && !scrollBarsChanged; }
};

// Owns a string grid's sizes, texts, current cell, selection, view and scroll-bar state.
class GridCore
{
public:
    // Scroll bars run from 0 to this, whatever the number of cells.
    static constexpr int scrollBarMaximum = 127;

    explicit GridCore(const GridSettings &settings = GridSettings());

    // Throws GridSettingsError for settings no grid can have (no data cell, a negative line
    // width). Default sizes below 2 become 2.
    void configure(const GridSettings &settings);
    const GridSettings &settings() const { return m_settings; }

    // Throws GridIndexError unless the cell exists.
    void checkCell(int col, int row) const;

    int count(Axis axis) const;
    int fixedCount(Axis axis) const;
    int lineWidth(Axis axis) const;
    int cellSize(Axis axis, int index) const;
    // Sizes below 2 become 2. An unchanged size returns an empty change.
    GridChange setCellSize(Axis axis, int index, int size);

    int colWidths(int col) const { return cellSize(Axis::Horizontal, col); }
    int rowHeights(int row) const { return cellSize(Axis::Vertical, row); }
    GridChange SetColumnWidth(int col, int width) { return setCellSize(Axis::Horizontal, col, width); }
    GridChange SetRowHeight(int row, int height) { return setCellSize(Axis::Vertical, row, height); }

    // Texts are stored in Windows-1252: a character it lacks is stored as "?".
    QString CellText(int col, int row) const;
    // Returns whether the text differs from the one stored before; only then repaint the cell.
    bool SetCellText(int col, int row, const QString &text);
    // The stored bytes themselves, for drawing and for the editor, which changes them in place.
    const TextBuffer &cellBuffer(int col, int row) const;
    TextBuffer &cellBuffer(int col, int row);

    QPoint currentCell() const { return m_current; }
    QPoint anchor() const { return m_anchor; }
    // The cells between the anchor and the current cell, both included.
    QRect selection() const;
    bool isSelected(int col, int row) const;
    QPoint topLeftCell() const;

    GridChange SetCurrentCell(int col, int row, bool keepAnchor);
    GridChange ScrollCellIntoView(int col, int row);
    GridChange SetTopLeftCell(int col, int row);
    // The top-left cell ScrollCellIntoView would move the view to.
    QPoint topLeftShowing(int col, int row) const;

    GridChange setAvailableSize(QSize sizeWithoutBars, int barExtent);
    QSize availableSize() const { return m_available; }
    int barExtent() const { return m_barExtent; }
    QSize clientSize() const { return m_client; }

    // A bar shows when its axis can scroll and the settings allow it.
    bool scrollBarShown(Axis axis) const;
    int scrollBarPosition(Axis axis) const;
    // The left column or top row an action leads to, within the view's range. The position
    // counts only for ToPosition.
    int scrollTarget(Axis axis, ScrollAction action, int position = 0) const;
    GridChange applyScrollAction(Axis axis, ScrollAction action, int position = 0);

    GridAxisLayout AxisLayout(Axis axis) const { return cachedLayout(axis); }
    // The cell the client edge cuts when the view along an axis starts at first, or -1 when
    // the rest fits: the layout's cut for that first cell, with the present sizes and room.
    int cutCell(Axis axis, int first) const;
    QRect CellArea(int col, int row) const;
    QPoint CellAtPoint(int x, int y) const;
    // The client rectangle covering those cells of a rectangle that are in view; empty if none.
    QRect cellsArea(const QRect &cells) const;
    // The client coordinate of a cell's first pixel in the present view, even outside it.
    int cellStart(Axis axis, int index) const;
    // The fixed cells and then the scrollable ones from the view's first to the last in view,
    // in order: what drawing walks along an axis.
    const std::vector<CellSpan> &cellsInView(Axis axis) const;

    SizingHit SizingHitTest(int x, int y) const;
    // The size a gesture sets at its release, or nothing when it would be 1 or less.
    std::optional<int> sizingNewSize(const SizingDrag &gesture) const;

private:
    struct AxisState
    {
        std::vector<int> sizes;
        int fixed = 0;
        int lineWidth = 0;
        int first = 0;
    };

    const AxisState &axisState(Axis axis) const;
    AxisState &axisState(Axis axis);
    void checkIndex(Axis axis, int index) const;
    int extent(Axis axis) const;
    int fixedEnd(Axis axis) const;
    int firstFittingUpTo(Axis axis, int last, int extent) const;
    int maximumFirst(Axis axis, int extent) const;
    int viewOffset(Axis axis, int first) const;
    std::optional<std::pair<int, int>> rangeSpan(Axis axis, int from, int to) const;
    int cellAt(Axis axis, int t) const;
    struct EdgeWalk
    {
        int cut = -1; // as GridAxisLayout::cut
        int end = 0;  // past the last cell's line when none is cut
    };
    EdgeWalk walkToEdge(Axis axis, int first, int fixedEnd, int clientExtent) const;
    // A grab band along one axis: the cell whose line it grabs, that line and its offset.
    struct LineGrab
    {
        int index = 0;
        int linePosition = 0;
        int offset = 0;
    };
    std::optional<LineGrab> lineHit(Axis axis, int t) const;
    GridChange moveView(QPoint topLeft);
    const GridAxisLayout &cachedLayout(Axis axis) const;
    GridAxisLayout computeLayout(Axis axis) const;
    void forgetLayouts();
    GridChange updateScrollRanges();

    GridSettings m_settings;
    std::array<AxisState, 2> m_axes;
    std::vector<TextBuffer> m_texts;
    QPoint m_current;
    QPoint m_anchor;
    QSize m_available {0, 0};
    int m_barExtent = 0;
    std::array<bool, 2> m_barShown {false, false};
    QSize m_client {0, 0};
    // The layouts for the present sizes, view and client size: drawing and every repaint ask
    // for them many times between changes.
    mutable std::array<std::optional<GridAxisLayout>, 2> m_layouts;
    mutable std::array<std::vector<CellSpan>, 2> m_spans;
    mutable std::array<bool, 2> m_spansValid {false, false};
};
