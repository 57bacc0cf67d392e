// The grid's core at the main window's stored size: the grid is 788 x 505 with a 2-pixel sunken
// edge on each side, so 784 x 501 are left; with both 16-pixel scroll bars the cells get
// 768 x 485. Columns are 75 + 1 pixels, rows 16 + 1, and the header column and row end at
// x 76 and y 17:
//
//   x:  0    76   152  ...  760  768|        y:  0  17  34 ... 476  485|
//       | 0  | 1  | 2  ... | 10 (cut)         | 0 | 1 | 2 ... | 28 (cut)
//
// Columns 1 to 9 and rows 1 to 27 fit wholly; column 10 and row 28 show in part.

#include "../common/keystrokes.h"
#include "../common/storedgrid.h"
#include "gridcore/editorform.h"
#include "gridcore/gridcore.h"
#include "gridcore/gridnavigation.h"

#include <QtTest>

#include <functional>
#include <set>
#include <stdexcept>
#include <utility>

// Checks the grid's geometry, navigation, scrolling, sizing and editing-state rules as plain
// numbers, without a widget. Most tests build a fresh grid at the stored size, bring it into a
// start state by key strokes or direct calls, run one operation, and compare both the grid's new
// state and the change record the operation returned. Larger tests take their cases from a table
// filled by the function of the same name ending in _data. The helpers below turn keys into moves,
// cell rectangles into comparable text, and a grid's whole state into a value that can be compared
// before and after.
Q_DECLARE_METATYPE(Axis)
Q_DECLARE_METATYPE(ScrollAction)
Q_DECLARE_METATYPE(SizingKind)

namespace {

using storedgrid::barExtent;
using storedgrid::storedGrid;
using storedgrid::storedRoom;
using storedgrid::storedSettings;

using keystrokes::Stroke;
using keystrokes::strokes;

// Applies a key the way the widget does: the view first, then the current cell. Returns the
// cells whose look changed, or nothing when the key made no move.
std::optional<QList<QRect>> press(GridCore &grid, const Stroke &stroke)
{
    // The move has two optional halves: Ctrl+Down fills only the view half, Right in the middle of
    // the view only the cell half, and PgDn both.
    const std::optional<GridMove> move = gridNavigationMove(grid, stroke.key, stroke.modifiers);
    // No move and a move that repaints nothing are different answers. Ctrl+Down at the start
    // returns an empty list, while Ctrl+Up there returns nullopt.
    if (!move)
        return std::nullopt;
    // The view half goes first because SetCurrentCell scrolls by itself when its cell is not
    // wholly in view. For Ctrl+End the view is put at (23, 272) first, and cell (31, 298) is then
    // already fully visible, so the second step leaves the view alone.
    QList<QRect> repaint;
    if (move->topLeftCell)
        repaint += grid.SetTopLeftCell(move->topLeftCell->x(), move->topLeftCell->y()).repaintCells;
    if (move->currentCell)
        repaint += grid.SetCurrentCell(move->currentCell->x(), move->currentCell->y(), move->keepAnchor).repaintCells;
    return repaint;
}

// Brings a grid into a start state. The repaint lists are dropped, and a key that makes no move is
// passed over silently, so a setup that runs into an edge does not fail here.
void pressAll(GridCore &grid, const QString &keys)
{
    for (const Stroke &stroke : strokes(keys))
        press(grid, stroke);
}

using CellSet = std::set<std::pair<int, int>>;

// Spreads rectangles counted in cells, not pixels, into single cells. The set removes order and
// overlap, so a test does not depend on how the grid splits its repaint area: two rectangles
// sharing cell (1, 3) give the same result as one covering both.
CellSet cellsOf(const QList<QRect> &rects)
{
    CellSet cells;
    for (const QRect &rect : rects) {
        // QRect's right and bottom are inclusive, hence the <=. A null QRect has left 0 and right
        // -1, so the loop does not run and it adds no cell.
        for (int col = rect.left(); col <= rect.right(); ++col) {
            for (int row = rect.top(); row <= rect.bottom(); ++row)
                cells.insert({col, row});
        }
    }
    return cells;
}

// Reads cells written as "1,2 3,4".
CellSet cellsOf(const QString &text)
{
    CellSet cells;
    // Skipping empty parts makes "" an empty set, which the row that expects no repaint relies on.
    // Otherwise the split would yield one empty word, and reading its second part would be out of
    // range.
    for (const QString &cell : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = cell.split(u',');
        cells.insert({parts.at(0).toInt(), parts.at(1).toInt()});
    }
    return cells;
}

// Turns a set into text so that a failed QCOMPARE prints both sides. The set iterates by column
// and then by row, so equal sets give equal text: cells (2,1) and (1,3) come out as "1,3 2,1".
QString describe(const CellSet &cells)
{
    QStringList words;
    for (const auto &[col, row] : cells)
        words.append(QStringLiteral("%1,%2").arg(col).arg(row));
    return words.join(u' ');
}

QString describe(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// Everything an operation could change, to show that a refused one changed nothing.
struct Snapshot
{
    QPoint current;
    QPoint anchor;
    QPoint topLeft;
    // Sizes and texts are stored for the header cells too, since the loops that fill them start at
    // index 0. An operation that wrongly touched a header would therefore show up as well.
    QList<int> widths;
    QList<int> heights;
    QStringList texts;
    QSize client;
    bool horizontalBar = false;
    bool verticalBar = false;

    // Scalar state is copied in the initialiser list; the lists are filled in the body because
    // their length comes from the grid's counts. Texts go in row by row, so text (col, row) of the
    // stored grid lies at index row x 32 + col.
    explicit Snapshot(const GridCore &grid)
        : current(grid.currentCell()), anchor(grid.anchor()), topLeft(grid.topLeftCell()), client(grid.clientSize()),
          horizontalBar(grid.scrollBarShown(Axis::Horizontal)), verticalBar(grid.scrollBarShown(Axis::Vertical))
    {
        for (int col = 0; col < grid.count(Axis::Horizontal); ++col)
            widths.append(grid.colWidths(col));
        for (int row = 0; row < grid.count(Axis::Vertical); ++row) {
            heights.append(grid.rowHeights(row));
            for (int col = 0; col < grid.count(Axis::Horizontal); ++col)
                texts.append(grid.CellText(col, row));
        }
    }

    // Compares member by member, so a field added to the struct takes part without further work,
    // but only means something once the constructor fills it from the grid.
    bool operator==(const Snapshot &) const = default;
};

// Checks that each bar shows exactly when its axis can scroll, and that the view lies in range.
void verifyBarsMatchRanges(const GridCore &grid, const char *row)
{
    // The bound of 1 is the first data cell of a grid with one header column and row, and both
    // bars must be allowed by the settings. A grid with two header columns, or with a bar switched
    // off, would need another condition. A failing QVERIFY2 returns from this helper only: the
    // test is marked as failed, but its caller runs on.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        const GridAxisLayout layout = grid.AxisLayout(axis);
        QVERIFY2(grid.scrollBarShown(axis) == (layout.maximumFirst > 1),
                 qPrintable(QStringLiteral("%1: %2 bar shown %3 with maximum %4")
                                .arg(row, axis == Axis::Horizontal ? "horizontal" : "vertical")
                                .arg(grid.scrollBarShown(axis))
                                .arg(layout.maximumFirst)));
        // A view beyond the maximum would leave empty room after the last cell, so each resize or
        // narrowing has to pull it back. The callers check exactly those operations.
        QVERIFY2(layout.first <= layout.maximumFirst, row);
    }
}

// A row of axisLayout: the grid at a size after some keys, and its layout along one axis.
struct AxisLayoutRow
{
    // The rows use designated initialisers, which must follow the order of these declarations;
    // moving a field means reordering the rows. Fields a row leaves out keep the defaults given
    // here, so a row without keys tests the unscrolled grid.
    QSize room {};
    QString keys {};
    Axis axis = Axis::Horizontal;
    int first = 0;
    int extent = 0;
    // The pixel just after the header cells and their lines, where the first data cell in view
    // starts: 75 + 1 = 76 for the columns.
    int fixedEnd = 0;
    // The pixel just after the last cell in view with its line, but at most the client extent.
    // Scrolled to the end it is 76 + 9 x 76 = 760 of 768 pixels; at the start, where column 10
    // runs over the edge, it is 768.
    int cellsEnd = 0;
    int lastFullyVisible = 0;
    // The index of the cell that the client edge cuts off, or -1 when the last cell of the axis is
    // already fully visible.
    int cut = 0;
    // The largest first index the view may take: the smallest one from which all cells up to the
    // last still fit. Columns 23 to 31 need 76 + 9 x 76 = 760 pixels, while starting at 22 would
    // need 836.
    int maximumFirst = 0;
};

// A row of scrollActions: a scroll bar's action along one axis, from the first column or row in
// view, and the first one in view after it. widenedColumn, if not 0, is 1000 pixels wide.
struct ScrollActionRow
{
    Axis axis = Axis::Horizontal;
    int widenedColumn = 0;
    int first = 0;
    ScrollAction action = ScrollAction::LineForward;
    // Where the scroll bar's box was let go, from 0 to 127. It matters only for ToPosition; the
    // rows of the other actions leave it at 0.
    int position = 0;
    int result = 0;
};

} // namespace

// The macro specialises a template, so it has to stand at global scope, outside the unnamed
// namespace that holds the structs, and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(AxisLayoutRow)
Q_DECLARE_METATYPE(ScrollActionRow)

class GridCoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data
    // is not a test of its own; it runs before its namesake, which is then called once for each
    // row the table holds.
    void startState();
    void optionNames();
    void invalidSettings();
    void lineWidths_data();
    void lineWidths();
    void axisLayout_data();
    void axisLayout();
    void cellAtPoint_data();
    void cellAtPoint();
    void cellArea_data();
    void cellArea();
    void cellsArea_data();
    void cellsArea();
    void cellStore();
    void editorForms();
    void navigation_data();
    void navigation();
    void rangeSelectionNeedsItsOption();
    void edgesChangeNothing_data();
    void edgesChangeNothing();
    void otherKeysAreNotMoves_data();
    void otherKeysAreNotMoves();
    void pageSteps_data();
    void pageSteps();
    void repaintOnlyChangedCells_data();
    void repaintOnlyChangedCells();
    void clickScrollsCellIntoView_data();
    void clickScrollsCellIntoView();
    void setTopLeftCell_data();
    void setTopLeftCell();
    void scrollBarPosition_data();
    void scrollBarPosition();
    void scrollActions_data();
    void scrollActions();
    void scrollRanges_data();
    void scrollRanges();
    void resizePullsViewBack_data();
    void resizePullsViewBack();
    void widerColumnShowsBar_data();
    void widerColumnShowsBar();
    void narrowingColumnsHidesBar();
    void narrowingLastColumnPullsViewBack();
    void indexErrorsChangeNothing();
    void sizingHitTest_data();
    void sizingHitTest();
    void sizingZonesRepeat();
    void sizingFollowsTheView();
    void sizingNeedsItsOption();
    void sizingGesture_data();
    void sizingGesture();
    void narrowedCutColumnFits();
    void scrollBarsSetting_data();
    void scrollBarsSetting();
    void cellsInView_data();
    void cellsInView();
    void indexErrorIsAToolkitError();
    void thickLineBands_data();
    void thickLineBands();
    void twoFixedColumnsAndRows();
};

void GridCoreTest::startState()
{
    // Pins the state the other tests start from. If this one fails, their expected numbers do not
    // hold either, so it is the first to look at.
    const GridCore grid = storedGrid();
    QCOMPARE(grid.count(Axis::Horizontal), 32);
    QCOMPARE(grid.count(Axis::Vertical), 299);
    for (int col = 0; col < 32; ++col)
        QCOMPARE(grid.colWidths(col), 75);
    for (int row = 0; row < 299; ++row)
        QCOMPARE(grid.rowHeights(row), 16);
    QCOMPARE(grid.currentCell(), QPoint(1, 1));
    QCOMPARE(grid.anchor(), QPoint(1, 1));
    // The selection is counted in cells: the rectangle at (1, 1) with width and height 1 is the
    // current cell alone.
    QCOMPARE(grid.selection(), QRect(1, 1, 1, 1));
    QCOMPARE(grid.topLeftCell(), QPoint(1, 1));
    // The scroll bars are 16 pixels thick and take their room from the grid: 784 - 16 = 768 and
    // 501 - 16 = 485.
    QCOMPARE(grid.clientSize(), QSize(768, 485));
    QVERIFY(grid.scrollBarShown(Axis::Horizontal));
    QVERIFY(grid.scrollBarShown(Axis::Vertical));
    QCOMPARE(grid.scrollBarPosition(Axis::Horizontal), 0);
    QCOMPARE(grid.scrollBarPosition(Axis::Vertical), 0);
    QCOMPARE(grid.CellText(1, 1), QString());
    QCOMPARE(grid.CellText(31, 298), QString());
}

// Checks the names in both directions, from text to option and back, so that an option written out
// is read in again as the same one. Lookup is sensitive to case, and an unknown or empty name
// gives no option instead of some default.
void GridCoreTest::optionNames()
{
    const QList<std::pair<QString, GridOption>> known {
        {"goFixedVertLine", GridOption::goFixedVertLine},
        {"goHorzLine", GridOption::goHorzLine},
        {"goRangeSelect", GridOption::goRangeSelect},
        {"goColSizing", GridOption::goColSizing},
        {"goEditing", GridOption::goEditing},
        {"goThumbTracking", GridOption::goThumbTracking},
    };
    for (const auto &[name, option] : known) {
        QVERIFY2(gridOptionFromName(name) == option, qPrintable(name));
        QCOMPARE(gridOptionName(option), name);
    }
    QVERIFY(!gridOptionFromName(u"goediting"));
    QVERIFY(!gridOptionFromName(u"goNothing"));
    QVERIFY(!gridOptionFromName(u""));
}

// Checks that configure refuses impossible settings as a whole. It has to test them before
// changing anything, because the grid must still hold its old text and its 32 columns after the
// throw. Sizes that are merely too small are not refused but raised, as the last part shows.
void GridCoreTest::invalidSettings()
{
    // Each row breaks one rule: at least one data column and one data row must remain beside the
    // headers, and neither a header count nor the line width may be negative.
    const QList<std::pair<const char *, std::function<void(GridSettings &)>>> rows {
        {"no data column", [](GridSettings &s) { s.FixedCols = s.ColCount; }},
        {"no data row", [](GridSettings &s) { s.FixedRows = s.RowCount; }},
        {"no columns",
         [](GridSettings &s) {
             // The header count goes to 0 together with the column count, so the row asks about a
             // grid with no columns at all rather than about a header larger than its grid.
             s.ColCount = 0;
             s.FixedCols = 0;
         }},
        {"negative fixed rows", [](GridSettings &s) { s.FixedRows = -1; }},
        {"negative line width", [](GridSettings &s) { s.GridLineWidth = -1; }},
    };
    for (const auto &[name, spoil] : rows) {
        GridCore grid = storedGrid();
        grid.SetCellText(2, 2, "kept");
        GridSettings settings = storedSettings();
        spoil(settings);
        bool refused = false;
        // Only GridSettingsError counts as a refusal. Another exception type would leave the loop
        // and fail the test, and no exception at all leaves the flag false.
        try {
            grid.configure(settings);
        } catch (const GridSettingsError &) {
            refused = true;
        }
        QVERIFY2(refused, name);
        QVERIFY2(grid.CellText(2, 2) == "kept", name);
        QVERIFY2(grid.count(Axis::Horizontal) == 32, name);
    }

    // A width of 1 and a height of -5 both come out as 2, the smallest size a column or row can
    // have. The constructor accepts them without an error.
    GridSettings tiny = storedSettings();
    tiny.DefaultColWidth = 1;
    tiny.DefaultRowHeight = -5;
    const GridCore grid(tiny);
    QCOMPARE(grid.colWidths(3), 2);
    QCOMPARE(grid.rowHeights(3), 2);
}

void GridCoreTest::lineWidths_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("gridLineWidth");
    QTest::addColumn<int>("columnLine");
    QTest::addColumn<int>("rowLine");
    QTest::addColumn<int>("headerColumnEnd");
    QTest::addColumn<int>("headerRowEnd");

    // The options travel through the table as a plain int and are turned back with fromInt in the
    // test.
    const int all = int(GridOptions(GridOption::goFixedVertLine | GridOption::goFixedHorzLine | GridOption::goVertLine
                                    | GridOption::goHorzLine)
                            .toInt());
    QTest::newRow("all four lines") << all << 1 << 1 << 1 << 76 << 17;
    // One of the two vertical options is enough to give the line its width on the whole axis,
    // header and data alike. That is why this row and the next expect the same header end of 75 +
    // 1 = 76.
    QTest::newRow("fixed vertical line only") << int(GridOption::goFixedVertLine) << 1 << 1 << 0 << 76 << 16;
    QTest::newRow("data vertical line only") << int(GridOption::goVertLine) << 1 << 1 << 0 << 76 << 16;
    QTest::newRow("fixed horizontal line only") << int(GridOption::goFixedHorzLine) << 1 << 0 << 1 << 75 << 17;
    QTest::newRow("data horizontal line only") << int(GridOption::goHorzLine) << 1 << 0 << 1 << 75 << 17;
    // An option that has nothing to do with lines stands in for a set without line options. Cells
    // then touch: the header column ends at 75, where column 1 starts.
    QTest::newRow("no lines") << int(GridOption::goEditing) << 1 << 0 << 0 << 75 << 16;
    QTest::newRow("three-pixel lines") << all << 3 << 3 << 3 << 78 << 19;
    QTest::newRow("line width zero") << all << 0 << 0 << 0 << 75 << 16;
}

void GridCoreTest::lineWidths()
{
    QFETCH(int, options);
    QFETCH(int, gridLineWidth);
    QFETCH(int, columnLine);
    QFETCH(int, rowLine);
    QFETCH(int, headerColumnEnd);
    QFETCH(int, headerRowEnd);

    GridSettings settings = storedSettings();
    settings.Options = GridOptions::fromInt(options);
    settings.GridLineWidth = gridLineWidth;
    GridCore grid(settings);
    grid.setAvailableSize(storedRoom, barExtent);
    QCOMPARE(grid.lineWidth(Axis::Horizontal), columnLine);
    QCOMPARE(grid.lineWidth(Axis::Vertical), rowLine);
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).fixedEnd, headerColumnEnd);
    QCOMPARE(grid.AxisLayout(Axis::Vertical).fixedEnd, headerRowEnd);
    // Column 2 starts after the header, column 1 and that column's line. With three-pixel lines
    // this is 78 + 75 + 3 = 156.
    QCOMPARE(grid.cellStart(Axis::Horizontal, 2), headerColumnEnd + 75 + columnLine);
}

// Expected layouts for the stored size, for views scrolled to the end, for a grid with room to
// spare, and for sizes one pixel either side of a fit. The added 16 in some room widths makes up
// for the vertical bar, so the number before it is the client width.
void GridCoreTest::axisLayout_data()
{
    QTest::addColumn<AxisLayoutRow>("row");
    const auto row = [](const char *name, const AxisLayoutRow &layout) { QTest::newRow(name) << layout; };

    row("columns at the stored size",
        {.room = storedRoom,
         .axis = Axis::Horizontal,
         .first = 1,
         .extent = 768,
         .fixedEnd = 76,
         .cellsEnd = 768,
         .lastFullyVisible = 9,
         .cut = 10,
         .maximumFirst = 23});
    row("rows at the stored size",
        {.room = storedRoom,
         .axis = Axis::Vertical,
         .first = 1,
         .extent = 485,
         .fixedEnd = 17,
         .cellsEnd = 485,
         .lastFullyVisible = 27,
         .cut = 28,
         .maximumFirst = 272});
    row("columns scrolled to the end",
        {.room = storedRoom,
         .keys = "Ctrl+End",
         .axis = Axis::Horizontal,
         .first = 23,
         .extent = 768,
         .fixedEnd = 76,
         .cellsEnd = 760,
         .lastFullyVisible = 31,
         .cut = -1,
         .maximumFirst = 23});
    row("rows scrolled to the end",
        {.room = storedRoom,
         .keys = "Ctrl+End",
         .axis = Axis::Vertical,
         .first = 272,
         .extent = 485,
         .fixedEnd = 17,
         .cellsEnd = 476,
         .lastFullyVisible = 298,
         .cut = -1,
         .maximumFirst = 272});
    row("columns with room for all",
        {.room = QSize(2500, 6000),
         .axis = Axis::Horizontal,
         .first = 1,
         .extent = 2500,
         .fixedEnd = 76,
         .cellsEnd = 2432,
         .lastFullyVisible = 31,
         .cut = -1,
         .maximumFirst = 1});
    row("rows with room for all",
        {.room = QSize(2500, 6000),
         .axis = Axis::Vertical,
         .first = 1,
         .extent = 6000,
         .fixedEnd = 17,
         .cellsEnd = 5083,
         .lastFullyVisible = 298,
         .cut = -1,
         .maximumFirst = 1});
    // Nine columns take 76 + 9 x 76 = 760 pixels; the last line may fall outside the client area.
    row("last line just outside",
        {.room = QSize(759 + 16, 501),
         .axis = Axis::Horizontal,
         .first = 1,
         .extent = 759,
         .fixedEnd = 76,
         .cellsEnd = 759,
         .lastFullyVisible = 9,
         .cut = 10,
         .maximumFirst = 23});
    row("one pixel too narrow",
        {.room = QSize(758 + 16, 501),
         .axis = Axis::Horizontal,
         .first = 1,
         .extent = 758,
         .fixedEnd = 76,
         .cellsEnd = 758,
         .lastFullyVisible = 8,
         .cut = 9,
         .maximumFirst = 24});
    // Only 100 - 76 = 24 pixels are left for data, less than one column. The first column in view
    // then counts as both the last fully visible one and the cut one, so code that counts visible
    // cells does not fall below one. The view may go as far as column 31, as no two columns fit
    // together.
    row("first column itself cut",
        {.room = QSize(100 + 16, 501),
         .axis = Axis::Horizontal,
         .first = 1,
         .extent = 100,
         .fixedEnd = 76,
         .cellsEnd = 100,
         .lastFullyVisible = 1,
         .cut = 1,
         .maximumFirst = 31});
}

void GridCoreTest::axisLayout()
{
    QFETCH(AxisLayoutRow, row);

    GridCore grid = storedGrid(row.room);
    pressAll(grid, row.keys);
    const GridAxisLayout layout = grid.AxisLayout(row.axis);
    QCOMPARE(layout.first, row.first);
    QCOMPARE(layout.clientExtent, row.extent);
    QCOMPARE(layout.fixedEnd, row.fixedEnd);
    QCOMPARE(layout.cellsEnd, row.cellsEnd);
    QCOMPARE(layout.lastFullyVisible, row.lastFullyVisible);
    QCOMPARE(layout.cut, row.cut);
    QCOMPARE(layout.maximumFirst, row.maximumFirst);
    QCOMPARE(layout.lineWidth, 1);
    // The last cell in view is the cut one if there is one, otherwise the last of the axis. At the
    // stored size that is column 10; scrolled to the end it is 31, because cut is -1 there.
    QCOMPARE(layout.lastInView, layout.cut >= 0 ? layout.cut : grid.count(row.axis) - 1);
}

// A cell owns the lines to its right and below it, so x 151 still belongs to column 1 and x 152
// starts column 2. The two axes are answered separately: a point past the last column but level
// with row 1 gives (-1, 1), not (-1, -1).
void GridCoreTest::cellAtPoint_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cell");

    QTest::newRow("corner cell") << storedRoom << QPoint(1, 1) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("corner cell's lines") << storedRoom << QPoint(1, 1) << QPoint(75, 16) << QPoint(0, 0);
    QTest::newRow("first data pixel") << storedRoom << QPoint(1, 1) << QPoint(76, 17) << QPoint(1, 1);
    QTest::newRow("lines of cell (1, 1)") << storedRoom << QPoint(1, 1) << QPoint(151, 33) << QPoint(1, 1);
    QTest::newRow("just after those lines") << storedRoom << QPoint(1, 1) << QPoint(152, 34) << QPoint(2, 2);
    QTest::newRow("cut cell inside the client area") << storedRoom << QPoint(1, 1) << QPoint(767, 484) << QPoint(10, 28);
    QTest::newRow("header row over column 3") << storedRoom << QPoint(1, 1) << QPoint(230, 5) << QPoint(3, 0);
    QTest::newRow("scrolled: first data pixel") << storedRoom << QPoint(5, 3) << QPoint(76, 17) << QPoint(5, 3);
    // The header column does not scroll sideways, but its rows follow the view. With row 3 on top
    // at y 17, row 4 covers y 34 to 50, so y 40 in the header column is cell (0, 4).
    QTest::newRow("scrolled: header column") << storedRoom << QPoint(5, 3) << QPoint(75, 40) << QPoint(0, 4);
    QTest::newRow("room for all: last cell's lines")
        << QSize(2500, 6000) << QPoint(1, 1) << QPoint(2431, 5082) << QPoint(31, 298);
    QTest::newRow("room for all: past the last cell")
        << QSize(2500, 6000) << QPoint(1, 1) << QPoint(2432, 5083) << QPoint(-1, -1);
    QTest::newRow("room for all: past the last column only")
        << QSize(2500, 6000) << QPoint(1, 1) << QPoint(2432, 20) << QPoint(-1, 1);
}

void GridCoreTest::cellAtPoint()
{
    QFETCH(QSize, room);
    QFETCH(QPoint, topLeft);
    QFETCH(QPoint, point);

    GridCore grid = storedGrid(room);
    grid.SetTopLeftCell(topLeft.x(), topLeft.y());
    // Confirms that the requested view was accepted as it stands. SetTopLeftCell limits its
    // arguments, and a limited view would make the expected cell meaningless.
    QCOMPARE(grid.topLeftCell(), topLeft);
    QTEST(grid.CellAtPoint(point.x(), point.y()), "cell");
}

// The area is the visible part of a cell without its lines. Column 10 starts at 76 + 9 x 76 = 760
// and is clipped to 768 - 760 = 8 pixels; row 28 starts at 476 and keeps 485 - 476 = 9. A cell out
// of view gives an empty rectangle, not an error.
void GridCoreTest::cellArea_data()
{
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QRect>("area");

    QTest::newRow("first data cell") << QPoint(1, 1) << QPoint(1, 1) << QRect(76, 17, 75, 16);
    QTest::newRow("corner cell") << QPoint(1, 1) << QPoint(0, 0) << QRect(0, 0, 75, 16);
    QTest::newRow("header column, row 5") << QPoint(1, 1) << QPoint(0, 5) << QRect(0, 85, 75, 16);
    QTest::newRow("last fully visible cell") << QPoint(1, 1) << QPoint(9, 27) << QRect(684, 459, 75, 16);
    QTest::newRow("cut column") << QPoint(1, 1) << QPoint(10, 1) << QRect(760, 17, 8, 16);
    QTest::newRow("cut column and row") << QPoint(1, 1) << QPoint(10, 28) << QRect(760, 476, 8, 9);
    QTest::newRow("past the cut column") << QPoint(1, 1) << QPoint(11, 1) << QRect();
    QTest::newRow("past the cut row") << QPoint(1, 1) << QPoint(1, 29) << QRect();
    QTest::newRow("scrolled: before the left column") << QPoint(2, 3) << QPoint(1, 3) << QRect();
    QTest::newRow("scrolled: above the top row") << QPoint(2, 3) << QPoint(2, 2) << QRect();
    // A header cell is hidden as soon as its row is: (0, 2) has no area while row 3 is on top,
    // although column 0 itself stays in view.
    QTest::newRow("scrolled: header column above the top row") << QPoint(2, 3) << QPoint(0, 2) << QRect();
    QTest::newRow("scrolled: top-left cell") << QPoint(2, 3) << QPoint(2, 3) << QRect(76, 17, 75, 16);
    QTest::newRow("scrolled: header row") << QPoint(2, 3) << QPoint(3, 0) << QRect(152, 0, 75, 16);
}

void GridCoreTest::cellArea()
{
    QFETCH(QPoint, topLeft);
    QFETCH(QPoint, cell);

    GridCore grid = storedGrid();
    grid.SetTopLeftCell(topLeft.x(), topLeft.y());
    QCOMPARE(grid.topLeftCell(), topLeft);
    const QRect area = grid.CellArea(cell.x(), cell.y());
    QTEST(area, "area");
}

// A block's area spans from its first visible pixel to its last, with the lines between its cells
// but not the line after the last one. Cells (1, 1) to (2, 3) end at 152 + 74 = 226 and 51 + 15 =
// 66. Building a QRect from two points takes both corners as inclusive.
void GridCoreTest::cellsArea_data()
{
    QTest::addColumn<QRect>("cells");
    QTest::addColumn<QRect>("area");

    QTest::newRow("a selection in view") << QRect(QPoint(1, 1), QPoint(2, 3)) << QRect(QPoint(76, 17), QPoint(226, 66));
    QTest::newRow("a row across the edge")
        << QRect(QPoint(8, 1), QPoint(12, 1)) << QRect(QPoint(608, 17), QPoint(767, 32));
    // Rows 0 to 298 reach far below the view, so the area stops at the last client pixel, 484. The
    // same holds sideways for the row above, which stops at 767.
    QTest::newRow("a column from the header on")
        << QRect(QPoint(2, 0), QPoint(2, 298)) << QRect(QPoint(152, 0), QPoint(226, 484));
    QTest::newRow("wholly past the edge") << QRect(QPoint(11, 1), QPoint(20, 5)) << QRect();
}

void GridCoreTest::cellsArea()
{
    QFETCH(QRect, cells);
    const GridCore grid = storedGrid();
    QTEST(grid.cellsArea(cells), "area");
}

// SetCellText reports whether the text differs from what was there, so that a caller can tell a
// real change from a repeated one. The steps run in order on one grid and depend on each other:
// "empty on empty" is false only because the step before it emptied the cell.
void GridCoreTest::cellStore()
{
    GridCore grid = storedGrid();
    struct Step
    {
        const char *name;
        QPoint cell;
        QString text;
        bool changed;
    };
    const Step steps[] = {
        {"new text", QPoint(3, 4), "Grüessech", true}, {"the same text again", QPoint(3, 4), "Grüessech", false},
        {"another text", QPoint(3, 4), "Merci", true}, {"emptied", QPoint(3, 4), "", true},
        {"empty on empty", QPoint(3, 4), "", false},   {"a line break", QPoint(31, 298), "a\nb", true},
        {"a header cell", QPoint(0, 0), "x", true},
    };
    for (const Step &step : steps) {
        QVERIFY2(grid.SetCellText(step.cell.x(), step.cell.y(), step.text) == step.changed, step.name);
        QVERIFY2(grid.CellText(step.cell.x(), step.cell.y()) == step.text, step.name);
    }
    // Cell (4, 3) mirrors (3, 4), which the steps wrote to. It must still be empty, which fails if
    // the store mixes up column and row.
    QCOMPARE(grid.CellText(4, 3), QString());
    QCOMPARE(grid.CellText(31, 298), QString("a\nb"));
}

// How the editor's operations change the editing state, one row for each way from one form to
// another: the user's step, the operation it runs, what the step finds, and the form after it.
void GridCoreTest::editorForms()
{
    using F = EditorForm;
    using Op = EditorOperation;
    // Refresh and Open depend on two facts: whether the current cell is in sight, and whether the
    // grid has the keys. Close and StoreAndHide rows do not vary with them.
    const EditorSituation inView {.cellInView = true, .activeControl = true};
    const EditorSituation outOfSight {.cellInView = false, .activeControl = true};
    // The menu bar has the keys in its keyboard mode, or another control has the focus.
    const EditorSituation keysElsewhere {.cellInView = true, .activeControl = false};
    const EditorSituation keysElsewhereOutOfSight {.cellInView = false, .activeControl = false};
    struct Row
    {
        const char *name;
        F from;
        Op operation;
        EditorSituation situation;
        F to;
    };
    // The rows follow a few rules. Close leads to Idle. StoreAndHide turns an open editor into a
    // suspended one and leaves Idle alone. Refresh keeps Idle, and otherwise goes to OutOfView or
    // Editing depending on whether the cell is in sight. The exception is a suspended editor,
    // which resumes in a visible cell only when the grid has the keys.
    const Row rows[] = {
        {"idle to editing: Enter, F2, Backspace, a character or a left press on the current cell", F::Idle, Op::Open,
         inView, F::Editing},
        {"editing to idle: Enter in the editor or a move of the current cell", F::Editing, Op::Close, inView, F::Idle},
        {"editing to suspended: a mouse press on the grid", F::Editing, Op::StoreAndHide, inView, F::Suspended},
        {"out of view to suspended: a mouse press on the grid", F::OutOfView, Op::StoreAndHide, outOfSight, F::Suspended},
        {"suspended to idle: a left press on another data cell, after the press stored and hid the editor",
         F::Suspended, Op::Close, inView, F::Idle},
        {"suspended to editing: the release, a changed size, the focus regained or the view moved with the cell in "
         "sight",
         F::Suspended, Op::Refresh, inView, F::Editing},
        {"suspended to editing: F2, Backspace, a character or a left press on the current cell", F::Suspended, Op::Open,
         inView, F::Editing},
        {"suspended to out of view: the view moved with the cell out of sight", F::Suspended, Op::Refresh, outOfSight,
         F::OutOfView},
        {"suspended to idle: Enter or a move of the current cell", F::Suspended, Op::Close, inView, F::Idle},
        {"editing to out of view: the view moved", F::Editing, Op::Refresh, outOfSight, F::OutOfView},
        {"out of view to editing: the view moved", F::OutOfView, Op::Refresh, inView, F::Editing},
        {"out of view to idle: Enter in the grid or a move of the current cell", F::OutOfView, Op::Close, outOfSight,
         F::Idle},
        {"out of view stays: a character typed while the cell is out of sight", F::OutOfView, Op::Open, outOfSight,
         F::OutOfView},
        {"idle stays: a release or a move of the view", F::Idle, Op::Refresh, inView, F::Idle},
        {"idle stays: a mouse press", F::Idle, Op::StoreAndHide, inView, F::Idle},
        {"idle stays: a move of the current cell", F::Idle, Op::Close, inView, F::Idle},
        {"suspended stays: a press during a press", F::Suspended, Op::StoreAndHide, inView, F::Suspended},
        {"suspended waits for the grid's focus", F::Suspended, Op::Refresh, keysElsewhere, F::Suspended},
        {"opened while the keys are elsewhere, the editor waits unbound", F::Idle, Op::Open, keysElsewhere, F::Suspended},
        {"a bound editor follows its cell out of sight while the keys are elsewhere", F::Editing, Op::Refresh,
         keysElsewhereOutOfSight, F::OutOfView},
        {"a bound editor follows its cell into sight while the keys are elsewhere", F::OutOfView, Op::Refresh,
         keysElsewhere, F::Editing},
    };
    for (const Row &row : rows) {
        // The new form depends on nothing but these three arguments, so the whole state table can
        // be checked without a grid or an editor widget.
        const F to = editorFormAfter(row.from, row.operation, row.situation);
        QVERIFY2(
            to == row.to,
            qPrintable(
                QStringLiteral("%1: form %2, expected %3").arg(QLatin1String(row.name)).arg(int(to)).arg(int(row.to))));
    }
}

// Expected cell, anchor and view after a string of keys. A page is one less than the cells fully
// in view, 26 rows or 8 columns, so one row or column stays in sight. Moves of cell and view are
// limited separately, each to its own range.
void GridCoreTest::navigation_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("topLeft");

    // The view moves before the current cell, so both land on row 27.
    QTest::newRow("PgDn from the start") << "PgDn" << QPoint(1, 27) << QPoint(1, 27) << QPoint(1, 27);
    QTest::newRow("PgDn twice") << "PgDn*2" << QPoint(1, 53) << QPoint(1, 53) << QPoint(1, 53);
    QTest::newRow("PgUp after PgDn") << "PgDn PgUp" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    // The current cell goes on to 1 + 11 x 26 = 287, while the view would reach the same row but
    // stops at its maximum of 272. The next PgDn asks for row 313 and ends at 298.
    QTest::newRow("PgDn near the end stops the view") << "PgDn*11" << QPoint(1, 287) << QPoint(1, 287) << QPoint(1, 272);
    QTest::newRow("PgDn at the end reaches the last row")
        << "PgDn*12" << QPoint(1, 298) << QPoint(1, 298) << QPoint(1, 272);
    QTest::newRow("Ctrl+Right moves cell and view by 8") << "Ctrl+Right" << QPoint(9, 1) << QPoint(9, 1) << QPoint(9, 1);
    // The cell goes 1, 9, 17, 25; the view takes the same steps but is held at 23. A fourth press
    // would reach 33, so the cell ends at 31, the last column.
    QTest::newRow("Ctrl+Right stops the view at 23")
        << "Ctrl+Right*3" << QPoint(25, 1) << QPoint(25, 1) << QPoint(23, 1);
    QTest::newRow("Ctrl+Right goes on to column 31")
        << "Ctrl+Right*4" << QPoint(31, 1) << QPoint(31, 1) << QPoint(23, 1);
    QTest::newRow("Ctrl+Left after Ctrl+Right")
        << "Ctrl+Right Ctrl+Left" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Down in the last fully visible row scrolls one row")
        << "Ctrl+PgDn Down" << QPoint(1, 28) << QPoint(1, 28) << QPoint(1, 2);
    QTest::newRow("Right in the last fully visible column scrolls one column")
        << "Right*9" << QPoint(10, 1) << QPoint(10, 1) << QPoint(2, 1);
    QTest::newRow("End") << "End" << QPoint(31, 1) << QPoint(31, 1) << QPoint(23, 1);
    QTest::newRow("Home after End") << "Down End Home" << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 1);
    QTest::newRow("Ctrl+End shows the last cell bottom right")
        << "Ctrl+End" << QPoint(31, 298) << QPoint(31, 298) << QPoint(23, 272);
    QTest::newRow("Ctrl+Home after Ctrl+End") << "Ctrl+End Ctrl+Home" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Ctrl+PgDn to the last fully visible row")
        << "Ctrl+PgDn" << QPoint(1, 27) << QPoint(1, 27) << QPoint(1, 1);
    // PgDn puts row 27 on top and the three steps bring the cell to row 30. Ctrl+PgUp goes back to
    // the top row of the view, not to the first row of the grid.
    QTest::newRow("Ctrl+PgUp to the top row")
        << "PgDn Down*3 Ctrl+PgUp" << QPoint(1, 27) << QPoint(1, 27) << QPoint(1, 27);
    QTest::newRow("Shift+Down three times") << "Shift+Down*3" << QPoint(1, 4) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Right collapses the selection")
        << "Shift+Down*3 Right" << QPoint(2, 4) << QPoint(2, 4) << QPoint(1, 1);
    QTest::newRow("Shift+PgDn keeps the anchor") << "Shift+PgDn" << QPoint(1, 27) << QPoint(1, 1) << QPoint(1, 27);
    QTest::newRow("Ctrl+Shift+End selects to the last cell")
        << "Ctrl+Shift+End" << QPoint(31, 298) << QPoint(1, 1) << QPoint(23, 272);
    QTest::newRow("Ctrl+Down twice leaves the current cell")
        << "Ctrl+Down*2" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 3);
    // Scrolling leaves the cell at row 1, above a view that starts at row 3. Down moves to row 2,
    // counted from the current cell and not from the view, and the view comes back just far enough
    // to show it.
    QTest::newRow("Down after Ctrl+Down twice") << "Ctrl+Down*2 Down" << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 2);
    QTest::newRow("Ctrl+Up moves the view back")
        << "Ctrl+Down*2 Ctrl+Up" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 2);
    // Ctrl with an arrow up or down moves only the view, so Shift has nothing to stretch: cell and
    // anchor stay at rows 2 and 1 while the view goes to row 2.
    QTest::newRow("Ctrl+Shift+Down leaves the selection")
        << "Shift+Down Ctrl+Shift+Down" << QPoint(1, 2) << QPoint(1, 1) << QPoint(1, 2);
    QTest::newRow("Alt changes no move") << "Alt+Down Alt+Right" << QPoint(2, 2) << QPoint(2, 2) << QPoint(1, 1);
    QTest::newRow("Alt+Shift stretches like Shift") << "Alt+Shift+Right" << QPoint(2, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Ctrl+Alt+Right jumps like Ctrl+Right")
        << "Ctrl+Alt+Right" << QPoint(9, 1) << QPoint(9, 1) << QPoint(9, 1);
}

void GridCoreTest::navigation()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, topLeft);

    GridCore grid = storedGrid();
    pressAll(grid, keys);
    QCOMPARE(grid.currentCell(), current);
    QCOMPARE(grid.anchor(), anchor);
    QCOMPARE(grid.topLeftCell(), topLeft);
    // The current cell is one corner of the selection and the anchor the opposite one, so it must
    // lie inside whatever the keys did.
    QVERIFY(grid.selection().contains(grid.currentCell()));
}

// With the option off, Shift still moves the current cell but stretches nothing. Two steps down
// and one to the right reach (2, 3), and the selection is that single cell.
void GridCoreTest::rangeSelectionNeedsItsOption()
{
    GridSettings settings = storedSettings();
    settings.Options.setFlag(GridOption::goRangeSelect, false);
    GridCore grid(settings);
    grid.setAvailableSize(storedRoom, barExtent);
    pressAll(grid, "Shift+Down*2 Shift+Right");
    QCOMPARE(grid.currentCell(), QPoint(2, 3));
    QCOMPARE(grid.selection(), QRect(2, 3, 1, 1));
}

// Every row puts the grid at one end, either the start or the last cell after Ctrl+End, and then
// presses a key that points beyond it. The empty setup leaves the grid in its start state.
void GridCoreTest::edgesChangeNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("key");

    QTest::newRow("Up in row 1") << ""
                                 << "Up";
    QTest::newRow("Shift+Up in row 1") << ""
                                       << "Shift+Up";
    QTest::newRow("Left in column 1") << ""
                                      << "Left";
    QTest::newRow("Home in column 1") << ""
                                      << "Home";
    QTest::newRow("Ctrl+Home at the start") << ""
                                            << "Ctrl+Home";
    QTest::newRow("PgUp at the start") << ""
                                       << "PgUp";
    QTest::newRow("Ctrl+PgUp in the top row") << ""
                                              << "Ctrl+PgUp";
    QTest::newRow("Ctrl+Up with the view at the top") << ""
                                                      << "Ctrl+Up";
    QTest::newRow("Ctrl+Left at the start") << ""
                                            << "Ctrl+Left";
    QTest::newRow("Down in row 298") << "Ctrl+End"
                                     << "Down";
    QTest::newRow("Right in column 31") << "Ctrl+End"
                                        << "Right";
    QTest::newRow("End in column 31") << "Ctrl+End"
                                      << "End";
    QTest::newRow("Ctrl+End at the last cell") << "Ctrl+End"
                                               << "Ctrl+End";
    QTest::newRow("PgDn at the end") << "Ctrl+End"
                                     << "PgDn";
    QTest::newRow("Ctrl+PgDn in the last row") << "Ctrl+End"
                                               << "Ctrl+PgDn";
    QTest::newRow("Ctrl+Down with the view at the bottom") << "Ctrl+End"
                                                           << "Ctrl+Down";
    QTest::newRow("Ctrl+Right at the end") << "Ctrl+End"
                                           << "Ctrl+Right";
}

void GridCoreTest::edgesChangeNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, key);

    GridCore grid = storedGrid();
    pressAll(grid, setup);
    const Stroke stroke = strokes(key).constFirst();
    // The key is still a navigation key even when it leads nowhere. A caller can thus tell a key
    // that has reached an edge from one that belongs to something else.
    QVERIFY(isGridNavigationKey(stroke.key));
    const std::optional<GridMove> move = gridNavigationMove(grid, stroke.key, stroke.modifiers);
    // A move that names the present cell or view would also count as a failure: reaching an edge
    // must give no move at all. The message fills a missing half with the grid's present state.
    if (move) {
        QFAIL(qPrintable(QStringLiteral("moved to %1 with the view at %2")
                             .arg(describe(move->currentCell.value_or(grid.currentCell())),
                                  describe(move->topLeftCell.value_or(grid.topLeftCell())))));
    }
}

void GridCoreTest::otherKeysAreNotMoves_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"Tab", "Backtab", "Shift+Tab", "Esc", "Del", "Ins", "F2", "Enter", "KeypadEnter", "Space",
                            "A", "Ctrl+A", "Backspace"})
        QTest::newRow(key) << key;
}

void GridCoreTest::otherKeysAreNotMoves()
{
    QFETCH(QString, key);
    GridCore grid = storedGrid();
    // Moves to (2, 2) first, where there is room in all four directions. If one of the keys were
    // taken for a move by mistake, it could not stay unnoticed by running into an edge.
    pressAll(grid, "Right Down");
    const Stroke stroke = strokes(key).constFirst();
    QVERIFY(!isGridNavigationKey(stroke.key));
    QVERIFY(!gridNavigationMove(grid, stroke.key, stroke.modifiers));
}

// A page is the number of fully visible cells less one: 9 - 1 = 8 columns and 27 - 1 = 26 rows. It
// never falls below 1, so paging gets on even in a grid too small for a single cell.
void GridCoreTest::pageSteps_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("pageHeight");

    QTest::newRow("stored size") << storedRoom << 8 << 26;
    QTest::newRow("room for one cell only") << QSize(120, 50) << 1 << 1;
    QTest::newRow("room for no cell at all") << QSize(20, 10) << 1 << 1;
}

void GridCoreTest::pageSteps()
{
    QFETCH(QSize, room);
    const GridCore grid = storedGrid(room);
    QTEST(gridPageStep(grid, Axis::Horizontal), "pageWidth");
    QTEST(gridPageStep(grid, Axis::Vertical), "pageHeight");
}

// The repaint list names cells whose look changed through the selection or the current cell. Cells
// that merely moved with the view are not in it, which is why Ctrl+Down expects none and PgDn only
// the old and the new current cell.
void GridCoreTest::repaintOnlyChangedCells_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("cells");

    QTest::newRow("Right") << ""
                           << "Right"
                           << "1,1 2,1";
    QTest::newRow("stretching by a row") << "Shift+Down"
                                         << "Shift+Down"
                                         << "1,2 1,3";
    // The current cell goes back from (1, 3) to (1, 2): row 3 leaves the selection, and row 2
    // turns from a selected cell into the current one. Cell (1, 1) looks the same before and
    // after.
    QTest::newRow("shrinking by a row") << "Shift+Down*2"
                                        << "Shift+Up"
                                        << "1,2 1,3";
    // The selection grows from column 1 to columns 1 and 2 over rows 1 to 3. The three cells of
    // column 2 are new, and (1, 3) changes because it is no longer the current cell.
    QTest::newRow("stretching sideways") << "Shift+Down*2"
                                         << "Shift+Right"
                                         << "2,1 2,2 2,3 1,3";
    QTest::newRow("collapsing the selection") << "Shift+Down*3"
                                              << "Right"
                                              << "1,1 1,2 1,3 1,4 2,4";
    QTest::newRow("moving the view only") << ""
                                          << "Ctrl+Down"
                                          << "";
    QTest::newRow("moving cell and view") << ""
                                          << "PgDn"
                                          << "1,1 1,27";
}

void GridCoreTest::repaintOnlyChangedCells()
{
    QFETCH(QString, setup);
    QFETCH(QString, key);
    QFETCH(QString, cells);

    GridCore grid = storedGrid();
    pressAll(grid, setup);
    const std::optional<QList<QRect>> repaint = press(grid, strokes(key).constFirst());
    // The setup must leave the key room to move. An edge would return nullopt, which is not the
    // same as an empty repaint list, and dereferencing it below would be undefined.
    QVERIFY(repaint);
    QCOMPARE(describe(cellsOf(*repaint)), describe(cellsOf(cells)));
}

// The view moves only as far as needed to show the whole cell. The pixel shift tells how far the
// picture moves: column 10 brings the view from 1 to 2, so the content goes left by 76, while
// going back from column 5 to 1 moves it right by 4 x 76 = 304.
void GridCoreTest::clickScrollsCellIntoView_data()
{
    QTest::addColumn<QPoint>("topLeftBefore");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QPoint>("pixelShift");

    QTest::newRow("column 10 becomes the last fully visible")
        << QPoint(1, 1) << QPoint(10, 1) << QPoint(2, 1) << QPoint(-76, 0);
    QTest::newRow("row 28 becomes the last fully visible")
        << QPoint(1, 1) << QPoint(1, 28) << QPoint(1, 2) << QPoint(0, -17);
    QTest::newRow("the cut corner cell") << QPoint(1, 1) << QPoint(10, 28) << QPoint(2, 2) << QPoint(-76, -17);
    QTest::newRow("a fully visible cell") << QPoint(1, 1) << QPoint(9, 27) << QPoint(1, 1) << QPoint(0, 0);
    QTest::newRow("a cell left of the view") << QPoint(5, 1) << QPoint(1, 1) << QPoint(1, 1) << QPoint(304, 0);
    QTest::newRow("a cell above the view") << QPoint(1, 40) << QPoint(1, 38) << QPoint(1, 38) << QPoint(0, 34);
}

void GridCoreTest::clickScrollsCellIntoView()
{
    QFETCH(QPoint, topLeftBefore);
    QFETCH(QPoint, cell);
    QFETCH(QPoint, topLeft);
    QFETCH(QPoint, pixelShift);

    GridCore grid = storedGrid();
    grid.SetTopLeftCell(topLeftBefore.x(), topLeftBefore.y());
    // Passing false moves the anchor along with the current cell, as a plain click does.
    const GridChange change = grid.SetCurrentCell(cell.x(), cell.y(), false);
    QCOMPARE(grid.currentCell(), cell);
    QCOMPARE(grid.topLeftCell(), topLeft);
    QCOMPARE(change.oldTopLeft, topLeftBefore);
    QCOMPARE(change.newTopLeft, topLeft);
    QCOMPARE(change.pixelShift, pixelShift);
    QCOMPARE(change.viewMoved(), topLeft != topLeftBefore);
    // The cell has to be wholly in view, so the check uses the last fully visible index and not
    // the cut one.
    QVERIFY(grid.AxisLayout(Axis::Horizontal).lastFullyVisible >= cell.x());
    QVERIFY(grid.AxisLayout(Axis::Vertical).lastFullyVisible >= cell.y());
    QVERIFY(grid.topLeftCell().x() <= cell.x() && grid.topLeftCell().y() <= cell.y());
}

// The request is limited to the range of the view on each axis, from the first data cell to the
// maximum. Asking for the last cell (31, 298) gives (23, 272), a shift of 22 columns and 271 rows.
// The header cell (0, 0) becomes (1, 1), whereas SetCurrentCell refuses a header cell with an
// error.
void GridCoreTest::setTopLeftCell_data()
{
    QTest::addColumn<QPoint>("requested");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QPoint>("pixelShift");

    QTest::newRow("within range") << QPoint(3, 2) << QPoint(3, 2) << QPoint(-152, -17);
    QTest::newRow("past the maximum") << QPoint(31, 298) << QPoint(23, 272) << QPoint(-22 * 76, -271 * 17);
    QTest::newRow("the header cell") << QPoint(0, 0) << QPoint(1, 1) << QPoint(0, 0);
    QTest::newRow("where it already is") << QPoint(1, 1) << QPoint(1, 1) << QPoint(0, 0);
}

void GridCoreTest::setTopLeftCell()
{
    QFETCH(QPoint, requested);
    QFETCH(QPoint, topLeft);
    QFETCH(QPoint, pixelShift);

    GridCore grid = storedGrid();
    const GridChange change = grid.SetTopLeftCell(requested.x(), requested.y());
    QCOMPARE(grid.topLeftCell(), topLeft);
    QCOMPARE(change.newTopLeft, topLeft);
    QCOMPARE(change.pixelShift, pixelShift);
    // A request that ends where the view already is returns an empty change, so a caller has
    // nothing to redraw. The current cell stays at (1, 1) even when it scrolls out of sight.
    QCOMPARE(change.isEmpty(), topLeft == QPoint(1, 1));
    QCOMPARE(grid.currentCell(), QPoint(1, 1));
}

// The position maps the first index in view onto 0 to 127: 127 x (first - 1) / (maximum - 1),
// rounded. One step in gives 127 / 22 = 5.8, so 6, for the columns, but 127 / 271 = 0.47, so 0,
// for the rows.
void GridCoreTest::scrollBarPosition_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");

    QTest::newRow("start") << storedRoom << QPoint(1, 1) << 0 << 0;
    QTest::newRow("end") << storedRoom << QPoint(23, 272) << 127 << 127;
    QTest::newRow("one step in") << storedRoom << QPoint(2, 2) << 6 << 0;
    QTest::newRow("two steps in") << storedRoom << QPoint(3, 4) << 12 << 1;
    // 127 x 11 / 22 is 63.5: a half goes up.
    QTest::newRow("the middle") << storedRoom << QPoint(12, 136) << 64 << 63;
    // With 255 as the maximum top row, 127 x 1 / 254 is exactly one half, which goes away from
    // zero rather than to the even 0.
    QTest::newRow("a half above zero") << QSize(784, 786) << QPoint(1, 2) << 0 << 1;
}

void GridCoreTest::scrollBarPosition()
{
    QFETCH(QSize, room);
    QFETCH(QPoint, topLeft);

    GridCore grid = storedGrid(room);
    grid.SetTopLeftCell(topLeft.x(), topLeft.y());
    QCOMPARE(grid.topLeftCell(), topLeft);
    QTEST(grid.scrollBarPosition(Axis::Horizontal), "horizontal");
    QTEST(grid.scrollBarPosition(Axis::Vertical), "vertical");
}

// Each result stays between the first data cell and the maximum, whatever the action asks for.
// Page steps are those of gridPageStep, so paging right from column 20 asks for 28 and ends at 23.
void GridCoreTest::scrollActions_data()
{
    QTest::addColumn<ScrollActionRow>("row");
    const auto row = [](const char *name, const ScrollActionRow &scroll) { QTest::newRow(name) << scroll; };

    const Axis columns = Axis::Horizontal;
    const Axis rows = Axis::Vertical;
    using A = ScrollAction;
    row("line right", {.axis = columns, .first = 1, .action = A::LineForward, .result = 2});
    row("line left at the start", {.axis = columns, .first = 1, .action = A::LineBack, .result = 1});
    row("line left", {.axis = columns, .first = 5, .action = A::LineBack, .result = 4});
    row("line right at the end", {.axis = columns, .first = 23, .action = A::LineForward, .result = 23});
    row("page right", {.axis = columns, .first = 1, .action = A::PageForward, .result = 9});
    row("page right near the end", {.axis = columns, .first = 20, .action = A::PageForward, .result = 23});
    row("page left from the end", {.axis = columns, .first = 23, .action = A::PageBack, .result = 15});
    row("page left to the start", {.axis = columns, .first = 9, .action = A::PageBack, .result = 1});
    row("page left near the start", {.axis = columns, .first = 5, .action = A::PageBack, .result = 1});
    // Column 5 fills the whole view, so a page is down to its minimum of one column. With a larger
    // step, paging would jump over neighbours that had not been in view.
    row("page left past a column wider than the view",
        {.axis = columns, .widenedColumn = 5, .first = 5, .action = A::PageBack, .result = 4});
    row("page right past a column wider than the view",
        {.axis = columns, .widenedColumn = 5, .first = 5, .action = A::PageForward, .result = 6});
    row("to the left edge", {.axis = columns, .first = 17, .action = A::ToStart, .result = 1});
    row("to the right edge", {.axis = columns, .first = 1, .action = A::ToEnd, .result = 23});
    // The box position is turned back into an index: 1 + 64 x 22 / 127 rounded, that is 1 + 11 =
    // 12. For the rows the same position gives 1 + 64 x 271 / 127 rounded, 1 + 137 = 138.
    row("box released in the middle",
        {.axis = columns, .first = 1, .action = A::ToPosition, .position = 64, .result = 12});
    row("box released at the end",
        {.axis = columns, .first = 1, .action = A::ToPosition, .position = 127, .result = 23});
    row("box released at the start", {.axis = columns, .first = 12, .action = A::ToPosition, .result = 1});
    // Position 3 is 3 x 22 / 127 = 0.52 of a column and rounds up to one step, position 2 is 0.35
    // and rounds down to none.
    row("box released just past a half step",
        {.axis = columns, .first = 1, .action = A::ToPosition, .position = 3, .result = 2});
    row("box released short of a half step",
        {.axis = columns, .first = 1, .action = A::ToPosition, .position = 2, .result = 1});
    row("page down", {.axis = rows, .first = 1, .action = A::PageForward, .result = 27});
    row("page up from the end", {.axis = rows, .first = 272, .action = A::PageBack, .result = 246});
    row("line down at the end", {.axis = rows, .first = 272, .action = A::LineForward, .result = 272});
    row("line up", {.axis = rows, .first = 100, .action = A::LineBack, .result = 99});
    row("to the bottom", {.axis = rows, .first = 1, .action = A::ToEnd, .result = 272});
    row("to the top", {.axis = rows, .first = 100, .action = A::ToStart, .result = 1});
    row("box released in the middle of the rows",
        {.axis = rows, .first = 1, .action = A::ToPosition, .position = 64, .result = 138});
}

void GridCoreTest::scrollActions()
{
    QFETCH(ScrollActionRow, row);

    GridCore grid = storedGrid();
    if (row.widenedColumn > 0)
        grid.SetColumnWidth(row.widenedColumn, 1000);
    // The current cell is set before the view because SetCurrentCell scrolls to its cell. The
    // other way round it would undo the start position of the row.
    grid.SetCurrentCell(3, 3, false);
    if (row.axis == Axis::Horizontal)
        grid.SetTopLeftCell(row.first, 1);
    else
        grid.SetTopLeftCell(1, row.first);
    QCOMPARE(grid.AxisLayout(row.axis).first, row.first);
    const QPoint otherAxisBefore = grid.topLeftCell();

    // scrollTarget works out where the action leads, and applyScrollAction goes there. Both are
    // checked against the same result, so the two cannot drift apart.
    QCOMPARE(grid.scrollTarget(row.axis, row.action, row.position), row.result);
    const GridChange change = grid.applyScrollAction(row.axis, row.action, row.position);
    QCOMPARE(grid.AxisLayout(row.axis).first, row.result);
    QCOMPARE(change.viewMoved(), row.result != row.first);
    // Scrolling with a bar moves only the view, and only along its own axis: the current cell and
    // the other coordinate of the top left cell must stay as they were.
    QCOMPARE(grid.currentCell(), QPoint(3, 3));
    if (row.axis == Axis::Horizontal)
        QCOMPARE(grid.topLeftCell().y(), otherAxisBefore.y());
    else
        QCOMPARE(grid.topLeftCell().x(), otherAxisBefore.x());
}

// Each bar takes 16 pixels from the other axis, so one bar can make the other necessary. All
// columns need 76 + 2356 - 1 = 2431 pixels and all rows 17 + 5066 - 1 = 5082. A width of 2440
// would do by itself, but the vertical bar leaves only 2424, and so the horizontal one appears
// too.
void GridCoreTest::scrollRanges_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("client");

    // All 31 data columns take 2356 pixels after the header's 76, all 298 data rows 5066
    // after the header's 17; the last line of each may fall outside.
    QTest::newRow("stored size") << storedRoom << true << true << QSize(768, 485);
    QTest::newRow("wide enough for all columns") << QSize(2500, 501) << false << true << QSize(2484, 501);
    QTest::newRow("tall enough for all rows") << QSize(784, 6000) << true << false << QSize(784, 5984);
    QTest::newRow("room for everything") << QSize(2500, 6000) << false << false << QSize(2500, 6000);
    QTest::newRow("the vertical bar makes the horizontal one needed")
        << QSize(2440, 501) << true << true << QSize(2424, 485);
    QTest::newRow("the horizontal bar makes the vertical one needed")
        << QSize(784, 5090) << true << true << QSize(768, 5074);
    QTest::newRow("columns fit exactly beside the vertical bar")
        << QSize(2447, 501) << false << true << QSize(2431, 501);
    QTest::newRow("columns one pixel short beside the vertical bar")
        << QSize(2446, 501) << true << true << QSize(2430, 485);
    QTest::newRow("rows fit exactly") << QSize(2500, 5082) << false << false << QSize(2500, 5082);
    QTest::newRow("rows one pixel short") << QSize(2500, 5081) << false << true << QSize(2484, 5081);
    // With no room at all both bars count as shown, and the client size stops at 0 instead of
    // becoming -16.
    QTest::newRow("no room at all") << QSize(0, 0) << true << true << QSize(0, 0);
}

void GridCoreTest::scrollRanges()
{
    QFETCH(QSize, room);

    GridCore grid = storedGrid();
    const GridChange change = grid.setAvailableSize(room, barExtent);
    QTEST(grid.scrollBarShown(Axis::Horizontal), "horizontal");
    QTEST(grid.scrollBarShown(Axis::Vertical), "vertical");
    QTEST(grid.clientSize(), "client");
    // The flag covers more than a bar appearing or going. At 2440 x 501 both bars are shown just
    // as before, and a change is still reported; only the row that repeats the stored size reports
    // none.
    QCOMPARE(change.scrollBarsChanged, room != storedRoom);
    verifyBarsMatchRanges(grid, QTest::currentDataTag());
}

// When more cells fit, the maximum goes down and a view at the end has to follow it. A width of
// 860 leaves 844 pixels beside the bar, enough for 10 data columns, 76 + 10 x 76 - 1 = 835, so the
// view goes back from 23 to 22. A smaller grid raises the maximum, and the view may stay.
void GridCoreTest::resizePullsViewBack_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QPoint>("topLeft");

    QTest::newRow("room for everything") << "Ctrl+End" << QSize(2500, 6000) << QPoint(1, 1);
    QTest::newRow("room for one more column") << "Ctrl+End" << QSize(860, 501) << QPoint(22, 272);
    QTest::newRow("room for two more rows") << "Ctrl+End" << QSize(784, 535) << QPoint(23, 270);
    QTest::newRow("smaller: the view stays") << "Ctrl+End" << QSize(400, 300) << QPoint(23, 272);
    QTest::newRow("bigger, not scrolled: the view stays") << "" << QSize(860, 535) << QPoint(1, 1);
}

void GridCoreTest::resizePullsViewBack()
{
    QFETCH(QString, keys);
    QFETCH(QSize, room);
    QFETCH(QPoint, topLeft);

    GridCore grid = storedGrid();
    pressAll(grid, keys);
    const QPoint current = grid.currentCell();
    const QPoint before = grid.topLeftCell();
    const GridChange change = grid.setAvailableSize(room, barExtent);
    QCOMPARE(grid.topLeftCell(), topLeft);
    QCOMPARE(change.viewMoved(), topLeft != before);
    // A view that was pulled back needs the whole grid painted anew; a resize that leaves the view
    // in place does not ask for it.
    QCOMPARE(change.wholeGrid, topLeft != before);
    // Resizing does not touch the current cell, and does not scroll to it either: at 400 x 300 the
    // view stays at (23, 272) although cell (31, 298) no longer fits.
    QCOMPARE(grid.currentCell(), current);
    verifyBarsMatchRanges(grid, QTest::currentDataTag());
}

void GridCoreTest::widerColumnShowsBar_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QSize>("client");

    // Beside the vertical bar 2484 pixels are left, room for 2409 after the header.
    QTest::newRow("all columns still fit") << 128 << false << QSize(2484, 501);
    QTest::newRow("one pixel too many") << 129 << true << QSize(2484, 485);
}

void GridCoreTest::widerColumnShowsBar()
{
    QFETCH(int, width);
    QFETCH(bool, horizontal);
    QFETCH(QSize, client);

    GridCore grid = storedGrid(QSize(2500, 501));
    QVERIFY(!grid.scrollBarShown(Axis::Horizontal));
    const GridChange change = grid.SetColumnWidth(1, width);
    QCOMPARE(grid.colWidths(1), width);
    // Every column after this one moves, so the whole grid is to be painted, whether or not a bar
    // appears.
    QVERIFY(change.wholeGrid);
    QCOMPARE(change.scrollBarsChanged, horizontal);
    QCOMPARE(grid.scrollBarShown(Axis::Horizontal), horizontal);
    QCOMPARE(grid.clientSize(), client);
    verifyBarsMatchRanges(grid, QTest::currentDataTag());

    // The way back has to take the bar away again and report it. Setting the same width once more
    // then gives an empty change.
    const GridChange back = grid.SetColumnWidth(1, 75);
    QVERIFY(!grid.scrollBarShown(Axis::Horizontal));
    QCOMPARE(back.scrollBarsChanged, horizontal);
    QVERIFY(grid.SetColumnWidth(1, 75).isEmpty());
}

void GridCoreTest::narrowingColumnsHidesBar()
{
    GridCore grid = storedGrid();
    pressAll(grid, "Ctrl+End");
    QCOMPARE(grid.topLeftCell(), QPoint(23, 272));
    // Checks the bars after each single step, because the maximum goes down little by little and
    // the view has to keep up at each width on the way. At the end the columns take 76 + 31 x 21 =
    // 727 of 768 pixels, and the horizontal bar is no longer needed.
    for (int col = 1; col <= 31; ++col) {
        grid.SetColumnWidth(col, 20);
        verifyBarsMatchRanges(grid, qPrintable(QStringLiteral("after narrowing column %1").arg(col)));
    }
    QVERIFY(!grid.scrollBarShown(Axis::Horizontal));
    QVERIFY(grid.scrollBarShown(Axis::Vertical));
    // Without the horizontal bar the client area grows by 16 pixels, room for one more row.
    QCOMPARE(grid.topLeftCell(), QPoint(1, 271));
    QCOMPARE(grid.clientSize(), QSize(768, 501));
    QCOMPARE(grid.currentCell(), QPoint(31, 298));
}

void GridCoreTest::narrowingLastColumnPullsViewBack()
{
    GridCore grid = storedGrid();
    pressAll(grid, "Ctrl+End");
    // Columns 22 to 30 take 9 x 76 = 684 pixels after the header's 76, and column 31 now only 2 +
    // 1. That makes 763 of 768, so the view can start one column earlier, at 22.
    const GridChange change = grid.SetColumnWidth(31, 2);
    QCOMPARE(grid.colWidths(31), 2);
    QCOMPARE(grid.topLeftCell(), QPoint(22, 272));
    QVERIFY(change.viewMoved());
    QVERIFY(change.wholeGrid);
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).maximumFirst, 22);

    // Nothing can make a column narrower than 2 pixels.
    QVERIFY(grid.SetColumnWidth(31, 1).isEmpty());
    // A height of 0 is raised to 2. Since the row was 16 high this is a real change, unlike the
    // call above, where the column already had its smallest width.
    QVERIFY(grid.SetRowHeight(5, 0).wholeGrid);
    QCOMPARE(grid.rowHeights(5), 2);
}

// An index outside the grid must raise GridIndexError with this message and leave the grid as it
// was, for reading and for changing calls alike. The check therefore has to come before the first
// change inside each operation.
void GridCoreTest::indexErrorsChangeNothing()
{
    const QString message = QStringLiteral("Gitterindex außerhalb des zulässigen Bereichs");
    const QList<std::pair<const char *, std::function<void(GridCore &)>>> rows {
        {"CellText, column -1", [](GridCore &g) { g.CellText(-1, 1); }},
        {"CellText, column 32", [](GridCore &g) { g.CellText(32, 1); }},
        {"CellText, row -1", [](GridCore &g) { g.CellText(1, -1); }},
        {"CellText, row 299", [](GridCore &g) { g.CellText(1, 299); }},
        {"SetCellText, column 32", [](GridCore &g) { g.SetCellText(32, 5, "x"); }},
        {"SetCellText, row 299", [](GridCore &g) { g.SetCellText(5, 299, "x"); }},
        {"CellArea, column -1", [](GridCore &g) { g.CellArea(-1, 0); }},
        {"CellArea, row 299", [](GridCore &g) { g.CellArea(0, 299); }},
        {"SetCurrentCell, column 32", [](GridCore &g) { g.SetCurrentCell(32, 5, false); }},
        {"SetCurrentCell, row -1", [](GridCore &g) { g.SetCurrentCell(5, -1, false); }},
        {"SetCurrentCell keeping the anchor, row 299", [](GridCore &g) { g.SetCurrentCell(5, 299, true); }},
        {"SetCurrentCell on a header cell", [](GridCore &g) { g.SetCurrentCell(0, 5, false); }},
        {"ScrollCellIntoView, column 32", [](GridCore &g) { g.ScrollCellIntoView(32, 1); }},
        {"ScrollCellIntoView, row -1", [](GridCore &g) { g.ScrollCellIntoView(1, -1); }},
        {"SetTopLeftCell, column -1", [](GridCore &g) { g.SetTopLeftCell(-1, 1); }},
        {"SetTopLeftCell, row 299", [](GridCore &g) { g.SetTopLeftCell(1, 299); }},
        {"SetColumnWidth, column 32", [](GridCore &g) { g.SetColumnWidth(32, 40); }},
        {"SetColumnWidth, column -1", [](GridCore &g) { g.SetColumnWidth(-1, 40); }},
        {"SetRowHeight, row 299", [](GridCore &g) { g.SetRowHeight(299, 40); }},
        {"ColWidths, column 32", [](GridCore &g) { g.colWidths(32); }},
        {"RowHeights, row -1", [](GridCore &g) { g.rowHeights(-1); }},
    };
    // Every case gets its own grid, so damage done by one cannot hide in the next.
    for (const auto &[name, operation] : rows) {
        GridCore grid = storedGrid();
        // Moves cell, anchor and view away from their start values: the cell ends at (9, 3), the
        // anchor at (9, 1) and the view at (9, 2). An operation that reset the grid instead of
        // leaving it alone would then differ from the snapshot.
        pressAll(grid, "Ctrl+Right Shift+Down*2 Ctrl+Down");
        grid.SetCellText(9, 3, "da");
        grid.SetColumnWidth(4, 30);
        const Snapshot before(grid);

        // Stays empty when the operation throws nothing, so a missing error fails the comparison
        // below just as a wrong message does.
        QString caught;
        try {
            operation(grid);
        } catch (const GridIndexError &error) {
            // The message holds letters outside ASCII, so the bytes from what() are decoded as
            // UTF-8 before the comparison.
            caught = QString::fromUtf8(error.what());
        }
        QVERIFY2(caught == message, qPrintable(QStringLiteral("%1: caught \"%2\"").arg(name, caught)));
        QVERIFY2(Snapshot(grid) == before, name);
    }
}

// A line can be grabbed from 3 pixels before it to 4 pixels after it, but only over the header
// cells: column lines over the header row, row lines over the header column. The offset is the
// line's position minus the point, 151 - 148 = 3 at the start of the band and -4 at its end.
void GridCoreTest::sizingHitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<SizingKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("linePosition");
    QTest::addColumn<int>("offset");

    const SizingKind column = SizingKind::Column;
    const SizingKind row = SizingKind::Row;
    const SizingKind none = SizingKind::None;
    QTest::newRow("band start of column 1's line") << QPoint(148, 8) << column << 1 << 151 << 3;
    QTest::newRow("on column 1's line") << QPoint(151, 8) << column << 1 << 151 << 0;
    QTest::newRow("band end of column 1's line") << QPoint(155, 8) << column << 1 << 151 << -4;
    QTest::newRow("just before the band") << QPoint(147, 8) << none << -1 << 0 << 0;
    QTest::newRow("just after the band") << QPoint(156, 8) << none << -1 << 0 << 0;
    QTest::newRow("column 2's line") << QPoint(224, 8) << column << 2 << 227 << 3;
    QTest::newRow("band end of column 9's line") << QPoint(763, 8) << column << 9 << 759 << -4;
    QTest::newRow("top of the header row") << QPoint(151, 0) << column << 1 << 151 << 0;
    QTest::newRow("bottom of the header row") << QPoint(151, 16) << column << 1 << 151 << 0;
    QTest::newRow("band start of row 1's line") << QPoint(8, 30) << row << 1 << 33 << 3;
    QTest::newRow("band end of row 1's line") << QPoint(8, 37) << row << 1 << 33 << -4;
    QTest::newRow("just above row 1's band") << QPoint(8, 29) << none << -1 << 0 << 0;
    QTest::newRow("just below row 1's band") << QPoint(8, 38) << none << -1 << 0 << 0;
    QTest::newRow("row 2's line") << QPoint(0, 47) << row << 2 << 50 << 3;
    // The header column's own line belongs to the header column, so rows can still be sized at x
    // 75. In the header row the same x gives nothing, since the header column's line cannot be
    // dragged.
    QTest::newRow("row line under the header column's line") << QPoint(75, 33) << row << 1 << 33 << 0;
    QTest::newRow("the line right of the header column") << QPoint(75, 8) << none << -1 << 0 << 0;
    QTest::newRow("first pixel of column 1 in the header row") << QPoint(76, 8) << none << -1 << 0 << 0;
    QTest::newRow("the corner cell") << QPoint(10, 8) << none << -1 << 0 << 0;
    QTest::newRow("the header row's line") << QPoint(151, 17) << none << -1 << 0 << 0;
    QTest::newRow("a column line among data cells") << QPoint(151, 40) << none << -1 << 0 << 0;
    QTest::newRow("a row line among data cells") << QPoint(100, 33) << none << -1 << 0 << 0;
    // The line of a cut column lies outside the client area, so the client edge at 768 serves in
    // its place. Its zone is the last 3 pixels, 765 to 767, with offsets from 3 to 1.
    QTest::newRow("cut column: zone start") << QPoint(765, 8) << column << 10 << 768 << 3;
    QTest::newRow("cut column: last pixel") << QPoint(767, 8) << column << 10 << 768 << 1;
    QTest::newRow("cut column: before the zone") << QPoint(764, 8) << none << -1 << 0 << 0;
    QTest::newRow("cut row: zone start") << QPoint(8, 482) << row << 28 << 485 << 3;
    QTest::newRow("cut row: last pixel") << QPoint(8, 484) << row << 28 << 485 << 1;
    QTest::newRow("cut row: before the zone") << QPoint(8, 481) << none << -1 << 0 << 0;
}

void GridCoreTest::sizingHitTest()
{
    QFETCH(QPoint, point);
    QFETCH(SizingKind, kind);

    const GridCore grid = storedGrid();
    const SizingHit hit = grid.SizingHitTest(point.x(), point.y());
    QCOMPARE(hit.kind, kind);
    // Index, line and offset are compared only for a hit. Without one, the values in the table
    // play no part.
    if (kind != SizingKind::None) {
        QTEST(hit.index, "index");
        QTEST(hit.linePosition, "linePosition");
        QTEST(hit.offset, "offset");
    }
}

// Over the header row the column zones run from 148 to 155 and then every 76 pixels; over the
// header column the row zones from 30 to 37 and then every 17 pixels. Only the cut cells at the
// edge break the pattern.
void GridCoreTest::sizingZonesRepeat()
{
    const GridCore grid = storedGrid();
    for (int x = 0; x < 768; ++x) {
        const SizingHit hit = grid.SizingHitTest(x, 8);
        // Each zone is 8 pixels wide and column n's begins at 148 + 76 x (n - 1). At x 763 the
        // distance is 615 = 8 x 76 + 7, the last pixel of column 9's zone; at 764 the remainder is
        // 8, and there is no zone.
        int expected = x >= 148 && (x - 148) % 76 < 8 ? (x - 148) / 76 + 1 : -1;
        // The pattern itself would put the next zone at 832, outside the client area. The cut
        // column is grabbed at the edge instead, so these three pixels are set by hand, as are
        // those of the cut row from y 482.
        if (x >= 765)
            expected = 10;
        QVERIFY2(hit.index == expected, qPrintable(QStringLiteral("x %1: column %2").arg(x).arg(hit.index)));
        QVERIFY2((hit.kind == SizingKind::Column) == (expected >= 0), qPrintable(QStringLiteral("x %1").arg(x)));
    }
    for (int y = 0; y < 485; ++y) {
        const SizingHit hit = grid.SizingHitTest(30, y);
        int expected = y >= 30 && (y - 30) % 17 < 8 ? (y - 30) / 17 + 1 : -1;
        if (y >= 482)
            expected = 28;
        QVERIFY2(hit.index == expected, qPrintable(QStringLiteral("y %1: row %2").arg(y).arg(hit.index)));
        QVERIFY2((hit.kind == SizingKind::Row) == (expected >= 0), qPrintable(QStringLiteral("y %1").arg(y)));
    }
}

void GridCoreTest::sizingFollowsTheView()
{
    GridCore grid = storedGrid(QSize(2500, 6000));
    // Column 31's line lies at 32 x 76 - 1 = 2431, and its band ends 4 pixels later. The loop
    // below starts right after that.
    QCOMPARE(grid.SizingHitTest(2431, 8).index, 31);
    // With every column in view there is no zone past the last one.
    for (int x = 2436; x < 2500; ++x)
        QVERIFY2(grid.SizingHitTest(x, 8).kind == SizingKind::None, qPrintable(QStringLiteral("x %1").arg(x)));

    grid = storedGrid();
    grid.SetTopLeftCell(5, 40);
    const SizingHit column = grid.SizingHitTest(151, 8);
    QCOMPARE(column.kind, SizingKind::Column);
    QCOMPARE(column.index, 5);
    const SizingHit row = grid.SizingHitTest(8, 33);
    QCOMPARE(row.kind, SizingKind::Row);
    QCOMPARE(row.index, 40);
    // Column 5 is the first in view and starts at x 76, so a line dragged to 100 leaves 100 - 76 =
    // 24 pixels. The size is worked out from where the column is shown now, not from its place in
    // the unscrolled grid.
    QCOMPARE(grid.sizingNewSize(SizingDrag {Axis::Horizontal, 5, 100, 0}), std::optional<int>(24));
}

// Each of the two options governs one axis only. Switching one off removes its zones and leaves
// those of the other axis in place.
void GridCoreTest::sizingNeedsItsOption()
{
    GridSettings settings = storedSettings();
    settings.Options.setFlag(GridOption::goColSizing, false);
    GridCore columnsFixed(settings);
    columnsFixed.setAvailableSize(storedRoom, barExtent);
    QCOMPARE(columnsFixed.SizingHitTest(151, 8).kind, SizingKind::None);
    QCOMPARE(columnsFixed.SizingHitTest(8, 33).kind, SizingKind::Row);

    settings = storedSettings();
    settings.Options.setFlag(GridOption::goRowSizing, false);
    GridCore rowsFixed(settings);
    rowsFixed.setAvailableSize(storedRoom, barExtent);
    QCOMPARE(rowsFixed.SizingHitTest(151, 8).kind, SizingKind::Column);
    QCOMPARE(rowsFixed.SizingHitTest(8, 33).kind, SizingKind::None);
}

// The new size is the line's final position minus the start of the column or row. From 151 to 100
// gives 100 - 76 = 24. A result below 2 pixels is not raised to the minimum but drops the gesture,
// so dragging the line past its start changes nothing.
void GridCoreTest::sizingGesture_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<int>("newSize"); // -1: nothing changes

    QTest::newRow("column 1's line from 151 to 100") << QPoint(151, 8) << 100 << 24;
    // Pressed 2 pixels before the line, the offset of 2 is kept during the drag: the line ends at
    // 100 + 2 = 102, and the width is 102 - 76 = 26. Without the offset the line would jump to the
    // mouse on the first move.
    QTest::newRow("pressed beside the line") << QPoint(149, 8) << 100 << 26;
    QTest::newRow("to two pixels past the start") << QPoint(151, 8) << 78 << 2;
    QTest::newRow("to one pixel past the start") << QPoint(151, 8) << 77 << -1;
    QTest::newRow("to the start") << QPoint(151, 8) << 76 << -1;
    QTest::newRow("before the start") << QPoint(151, 8) << 30 << -1;
    QTest::newRow("outside the grid to the left") << QPoint(151, 8) << -200 << -1;
    QTest::newRow("released without a move") << QPoint(151, 8) << 151 << 75;
    QTest::newRow("column 3's line") << QPoint(303, 8) << 250 << 22;
    QTest::newRow("row 1 from 33 to 60") << QPoint(8, 33) << 60 << 43;
    QTest::newRow("row 1 to two pixels") << QPoint(8, 33) << 19 << 2;
    QTest::newRow("row 1 to one pixel") << QPoint(8, 33) << 18 << -1;
    // The line is taken to be at the client edge, so even a press and release in place sets the
    // size to what was visible: 767 + 1 - 760 = 8 pixels. The same happens to the cut row, 484 + 1
    // - 476 = 9.
    QTest::newRow("cut column, released without a move") << QPoint(767, 8) << 767 << 8;
    QTest::newRow("cut row, released without a move") << QPoint(8, 484) << 484 << 9;
}

void GridCoreTest::sizingGesture()
{
    QFETCH(QPoint, press);
    QFETCH(int, releaseAt);
    QFETCH(int, newSize);

    GridCore grid = storedGrid();
    const SizingHit hit = grid.SizingHitTest(press.x(), press.y());
    QVERIFY(hit.kind != SizingKind::None);
    // drag() is an optional and may be dereferenced here only because the line above has made sure
    // of a hit.
    SizingDrag gesture = *hit.drag();
    // What a mouse move does during a drag: the line follows the pointer at the distance it had
    // when pressed.
    gesture.linePosition = releaseAt + gesture.offset;
    const std::optional<int> size = grid.sizingNewSize(gesture);
    QCOMPARE(size.value_or(-1), newSize);
    if (!size)
        return;

    const Axis axis = gesture.axis;
    // Keeps the start of the cells after the sized one, up to index 9, as the first cell's entry
    // 0. For column 10 and row 28 the list stays empty, and the loop at the end does not run.
    QList<int> startsBefore;
    for (int i = gesture.index + 1; i < 10; ++i)
        startsBefore.append(grid.cellStart(axis, i));
    const int oldSize = grid.cellSize(axis, gesture.index);

    const GridChange change = axis == Axis::Horizontal ? grid.SetColumnWidth(gesture.index, *size)
                                                       : grid.SetRowHeight(gesture.index, *size);
    QCOMPARE(grid.cellSize(axis, gesture.index), newSize);
    QCOMPARE(change.isEmpty(), newSize == oldSize);
    // Only the one column or row changes size; those after it move along.
    for (int i = 0; i < grid.count(axis); ++i) {
        if (i != gesture.index)
            QCOMPARE(grid.cellSize(axis, i), axis == Axis::Horizontal ? 75 : 16);
    }
    // All later starts move by the same difference. Column 1 going from 75 to 24 moves column 2
    // from 152 to 152 + 24 - 75 = 101.
    for (int i = gesture.index + 1; i < 10; ++i)
        QCOMPARE(grid.cellStart(axis, i), startsBefore.at(i - gesture.index - 1) + newSize - oldSize);
}

// Sizing the cut column in place makes it fit exactly: it covers x 760 to 767, and its line falls
// just outside the client area, which still counts as fully visible. Column 11 becomes the cut one
// although no pixel of it shows.
void GridCoreTest::narrowedCutColumnFits()
{
    GridCore grid = storedGrid();
    const SizingHit hit = grid.SizingHitTest(766, 8);
    QCOMPARE(hit.index, 10);
    grid.SetColumnWidth(hit.index, grid.sizingNewSize(hit.drag().value()).value());
    QCOMPARE(grid.colWidths(10), 8);
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).lastFullyVisible, 10);
    QCOMPARE(grid.CellArea(10, 1), QRect(760, 17, 8, 16));
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).cut, 11);
}

// The band starts (7 - line width) / 2 pixels before the line, but not after it, and reaches as
// many pixels beyond its start as the larger of 7 and the line width. For width 3 that is 153 - 2
// = 151 to 158; for width 9, 159 to 168.
void GridCoreTest::thickLineBands_data()
{
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("line");      // column 1's line
    QTest::addColumn<int>("firstGrab"); // the band's first and last pixels
    QTest::addColumn<int>("lastGrab");

    QTest::newRow("one pixel") << 1 << 151 << 148 << 155;
    // (7 - 2) / 2 drops its fraction: the band starts 2 pixels before the line.
    QTest::newRow("two pixels") << 2 << 152 << 150 << 157;
    QTest::newRow("three pixels") << 3 << 153 << 151 << 158;
    QTest::newRow("as wide as the band") << 7 << 157 << 157 << 164;
    QTest::newRow("wider than the band") << 9 << 159 << 159 << 168;
}

void GridCoreTest::thickLineBands()
{
    QFETCH(int, lineWidth);
    QFETCH(int, line);
    QFETCH(int, firstGrab);
    QFETCH(int, lastGrab);

    GridSettings settings = storedSettings();
    settings.GridLineWidth = lineWidth;
    GridCore grid(settings);
    grid.setAvailableSize(storedRoom, barExtent);
    // Column 1's line comes after the header column, its line and column 1 itself, 75 + width +
    // 75. For a width of 9 this is 159.
    QCOMPARE(grid.cellStart(Axis::Horizontal, 1) + grid.colWidths(1), line);
    // Goes two pixels beyond the band on both sides, so that a band that is too wide fails as well
    // as one that is too narrow.
    for (int x = firstGrab - 2; x <= lastGrab + 2; ++x) {
        const SizingHit hit = grid.SizingHitTest(x, 8);
        const bool inBand = x >= firstGrab && x <= lastGrab;
        QVERIFY2((hit.kind == SizingKind::Column) == inBand, qPrintable(QStringLiteral("x %1").arg(x)));
        if (inBand) {
            QCOMPARE(hit.index, 1);
            QCOMPARE(hit.linePosition, line);
            QCOMPARE(hit.offset, line - x);
        }
    }
}

// Two header columns and rows: the fixed end lies after both, and the data cells start at 2.
void GridCoreTest::twoFixedColumnsAndRows()
{
    GridSettings settings = storedSettings();
    settings.FixedCols = 2;
    settings.FixedRows = 2;
    GridCore grid(settings);
    grid.setAvailableSize(storedRoom, barExtent);

    // Cell and view start at the first data cell, which is (2, 2) here and not (1, 1). Code with a
    // fixed 1 in place of the header count would show up in this test.
    QCOMPARE(grid.currentCell(), QPoint(2, 2));
    QCOMPARE(grid.topLeftCell(), QPoint(2, 2));
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).fixedEnd, 152);
    QCOMPARE(grid.AxisLayout(Axis::Vertical).fixedEnd, 34);
    QCOMPARE(grid.CellAtPoint(75, 16), QPoint(0, 0));
    QCOMPARE(grid.CellAtPoint(76, 17), QPoint(1, 1));
    QCOMPARE(grid.CellAtPoint(152, 34), QPoint(2, 2));
    QCOMPARE(grid.CellArea(1, 1), QRect(76, 17, 75, 16));

    grid.SetTopLeftCell(5, 5);
    // Column 1 stays in place as a header while the rows scroll: row 5 is at y 34, and rows 6, 7
    // and 8 follow at 51, 68 and 85, so y 100 lies in row 8.
    QCOMPARE(grid.CellAtPoint(100, 100), QPoint(1, 8));
    QCOMPARE(grid.CellArea(1, 5), QRect(76, 34, 75, 16));
    QCOMPARE(grid.CellArea(1, 4), QRect());

    // Both header columns end before the first zone; the header row's own lines have none.
    QCOMPARE(grid.SizingHitTest(151, 8).kind, SizingKind::None);
    // Column 5 is the first in view and runs from 152, so its line is at 152 + 75 = 227. It can be
    // grabbed in both header rows, at y 8 and at y 20.
    QCOMPARE(grid.SizingHitTest(227, 8).index, 5);
    QCOMPARE(grid.SizingHitTest(227, 20).index, 5);

    // Ctrl+Home and Left stop at the first data column: the keys do not lead into either header
    // column.
    pressAll(grid, "End Ctrl+Home");
    QCOMPARE(grid.currentCell(), QPoint(2, 2));
    QCOMPARE(grid.topLeftCell(), QPoint(2, 2));
    QVERIFY(!gridNavigationMove(grid, Qt::Key_Left, Qt::NoModifier));
}

void GridCoreTest::scrollBarsSetting_data()
{
    QTest::addColumn<int>("scrollBars");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("client");

    // A bar that is left out gives its 16 pixels back to the cells: without the vertical one the
    // client area is 784 wide, without the horizontal one 501 high.
    QTest::newRow("both") << int(GridScrollBars::ssBoth) << true << true << QSize(768, 485);
    QTest::newRow("none") << int(GridScrollBars::ssNone) << false << false << QSize(784, 501);
    QTest::newRow("horizontal only") << int(GridScrollBars::ssHorizontal) << true << false << QSize(784, 485);
    QTest::newRow("vertical only") << int(GridScrollBars::ssVertical) << false << true << QSize(768, 501);
}

// A bar the settings leave out never shows, and takes no room; the view still scrolls over its
// whole range by keyboard.
void GridCoreTest::scrollBarsSetting()
{
    QFETCH(int, scrollBars);
    GridSettings settings = storedSettings();
    settings.ScrollBars = GridScrollBars(scrollBars);
    GridCore grid(settings);
    grid.setAvailableSize(storedRoom, barExtent);
    QTEST(grid.scrollBarShown(Axis::Horizontal), "horizontal");
    QTEST(grid.scrollBarShown(Axis::Vertical), "vertical");
    QTEST(grid.clientSize(), "client");

    pressAll(grid, "Ctrl+End");
    QCOMPARE(grid.currentCell(), QPoint(31, 298));
    const QPoint topLeft = grid.topLeftCell();
    QCOMPARE(topLeft,
             QPoint(grid.AxisLayout(Axis::Horizontal).maximumFirst, grid.AxisLayout(Axis::Vertical).maximumFirst));
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).lastFullyVisible, 31);
    QCOMPARE(grid.AxisLayout(Axis::Vertical).lastFullyVisible, 298);
    // The view is at the end of both axes, so a bar that is shown stands at 127. One that is left
    // out reports 0, however far the view has scrolled.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical})
        QCOMPARE(grid.scrollBarPosition(axis), grid.scrollBarShown(axis) ? 127 : 0);
}

void GridCoreTest::cellsInView_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Axis>("axis");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QList<int>>("starts");

    QTest::newRow("columns at start") << "" << Axis::Horizontal << QList<int> {0, 1, 2, 9, 10}
                                      << QList<int> {0, 76, 152, 684, 760};
    QTest::newRow("rows at start") << "" << Axis::Vertical << QList<int> {0, 1, 27, 28} << QList<int> {0, 17, 459, 476};
    QTest::newRow("columns at the far end")
        << "Ctrl+End" << Axis::Horizontal << QList<int> {0, 23, 24, 31} << QList<int> {0, 76, 152, 684};
    QTest::newRow("rows scrolled by two")
        << "Ctrl+Down*2" << Axis::Vertical << QList<int> {0, 3, 4, 29, 30} << QList<int> {0, 17, 34, 459, 476};
}

// The header cells, then the cells in view up to the one the client edge cuts, in order and
// without gaps; the rows give a few of them.
void GridCoreTest::cellsInView()
{
    QFETCH(QString, keys);
    QFETCH(Axis, axis);
    QFETCH(QList<int>, indices);
    QFETCH(QList<int>, starts);
    GridCore grid = storedGrid();
    // One column of another width shows that the spans add up real sizes and do not multiply an
    // index by a fixed step.
    grid.SetColumnWidth(5, 40);
    pressAll(grid, keys);
    const std::vector<CellSpan> spans = grid.cellsInView(axis);
    const GridAxisLayout layout = grid.AxisLayout(axis);
    // The header cells are counted in addition to those from the first to the last in view. For
    // the rows at the start that is 1 + 28 - 1 + 1 = 29.
    QCOMPARE(int(spans.size()), grid.fixedCount(axis) + layout.lastInView - layout.first + 1);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // A span holds the full size of its cell, also for the one the client edge cuts. Clipping
        // is left to whoever uses the spans.
        QCOMPARE(spans[i].size, grid.cellSize(axis, spans[i].index));
        QCOMPARE(spans[i].start, grid.cellStart(axis, spans[i].index));
        // Checks that neighbours are one line apart. This also holds from the last header cell to
        // the first data cell in view, since that one always starts where the header ends.
        if (i > 0)
            QCOMPARE(spans[i].start, spans[i - 1].start + spans[i - 1].size + layout.lineWidth);
    }
    QCOMPARE(spans.back().index, layout.lastInView);
    for (qsizetype k = 0; k < indices.size(); ++k) {
        const auto found = std::find_if(spans.begin(), spans.end(),
                                        [&](const CellSpan &span) { return span.index == indices.at(k); });
        QVERIFY2(found != spans.end(), qPrintable(QStringLiteral("cell %1 missing").arg(indices.at(k))));
        // Column 5 is narrower; the starts given are for the view where it is not shown, or
        // before it.
        if (axis == Axis::Vertical || indices.at(k) <= 5 || grid.topLeftCell().x() > 5)
            QVERIFY2(found->start == starts.at(k),
                     qPrintable(QStringLiteral("cell %1 at %2").arg(indices.at(k)).arg(found->start)));
    }
}

// The error can be caught through the toolkit's base class, without knowing the grid's own type,
// and still names its kind and carries the same message that what() gives.
void GridCoreTest::indexErrorIsAToolkitError()
{
    const GridCore grid = storedGrid();
    try {
        grid.CellText(32, 0);
        // Reached only when no error came. Without this line the test would pass although the bad
        // column had been accepted.
        QFAIL("column 32 was accepted");
    } catch (const TabliError &error) {
        QCOMPARE(error.kind(), QStringLiteral("GridIndexError"));
        QCOMPARE(error.message(), QStringLiteral("Gitterindex außerhalb des zulässigen Bereichs"));
    }
}

// Creates a main function without an application object, which is enough because the grid's core
// needs no window or event loop. The moc file included below is required since a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(GridCoreTest)

#include "gridcore_test.moc"
