// The sizing gesture without a widget, on a core at the main window's stored size: 768 x 485
// client pixels, columns 75 + 1 and rows 16 + 1 wide, the header column and row ending at x 76
// and y 17. Column c's line lies at x 76 * c + 75, row r's at y 17 * r + 16; column 10 and
// row 28 are cut by the client edge at x 768 and y 485.

#include "../common/storedgrid.h"
#include "gridcore/gridsizing.h"

#include <QtTest>

#include <optional>

// Checks the sizing gesture by feeding mouse points in client pixels straight to GridSizingGesture
// and comparing what it reports. A press on a line's band in the header row or column starts it,
// moves shift the line, and finish takes the grid again to turn the line's position into a size
// and ends the gesture. The grid itself is not resized by the gesture: finish hands back kind,
// index and an optional size. Most tests are table driven, and their expected numbers rest on the
// stored sizes, so a change to those shifts nearly every row.
Q_DECLARE_METATYPE(SizingKind)

namespace {

using storedgrid::barExtent;
using storedgrid::storedGrid;
using storedgrid::storedRoom;
using storedgrid::storedSettings;

// Gives words for failure messages and for comparisons that should print readable values. The
// switch has no default, so a compiler can warn when an enumerator is added; the return after it
// covers values outside the enumerators.
const char *kindName(SizingKind kind)
{
    switch (kind) {
    case SizingKind::None:
        return "none";
    case SizingKind::Column:
        return "column";
    case SizingKind::Row:
        return "row";
    }
    return "?";
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. A renamed test therefore needs its
// _data slot renamed with it.
class GridSizingTest : public QObject
{
    Q_OBJECT

private slots:
    void gesture_data();
    void gesture();
    void pressOutsideAZone_data();
    void pressOutsideAZone();
    void cursor_data();
    void cursor();
    void lineEndsWhereTheCellsEnd();
    void gestureFollowsViewAndSizes();
    void viewMovedDuringTheGesture_data();
    void viewMovedDuringTheGesture();
    void oneGestureAtATime();
    void nothingWithoutAGesture();
};

// Expected sizes are the line's position minus the start of the cell, which is 76 for column 1 and
// 17 for row 1. A line at 100 gives 100 - 76 = 24. Values streamed into a row must match the
// columns in type and order.
void GridSizingTest::gesture_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<SizingKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("line");       // the line position after the last move
    QTest::addColumn<QRect>("lineRect"); // where the line is drawn then
    QTest::addColumn<int>("size");       // -1: the release sets nothing

    using Moves = QList<QPoint>;
    const SizingKind column = SizingKind::Column;
    const SizingKind row = SizingKind::Row;

    QTest::newRow("column 1's line from 151 to 100")
        << QPoint(151, 8) << Moves {{130, 8}, {100, 300}} << column << 1 << 100 << QRect(100, 0, 1, 485) << 24;
    // The offset keeps the line where it was relative to the mouse.
    QTest::newRow("pressed 2 pixels left of the line")
        << QPoint(149, 8) << Moves {{100, 8}} << column << 1 << 102 << QRect(102, 0, 1, 485) << 26;
    // Pressing right of the line gives a negative offset: 151 - 155 = -4, so the move to 200 puts
    // the line at 196 and the size is 196 - 76 = 120.
    QTest::newRow("pressed 4 pixels right of the line")
        << QPoint(155, 8) << Moves {{200, 8}} << column << 1 << 196 << QRect(196, 0, 1, 485) << 120;
    QTest::newRow("released without a move")
        << QPoint(151, 8) << Moves {} << column << 1 << 151 << QRect(151, 0, 1, 485) << 75;
    QTest::newRow("column 3 wider") << QPoint(303, 4) << Moves {{400, 4}} << column << 3 << 400 << QRect(400, 0, 1, 485)
                                    << 172;
    // Two pixels is the smallest size a release sets; the next row, one pixel shorter, sets
    // nothing.
    QTest::newRow("two pixels past the cell's start")
        << QPoint(151, 8) << Moves {{78, 8}} << column << 1 << 78 << QRect(78, 0, 1, 485) << 2;
    QTest::newRow("one pixel past the cell's start")
        << QPoint(151, 8) << Moves {{77, 8}} << column << 1 << 77 << QRect(77, 0, 1, 485) << -1;
    QTest::newRow("on the cell's start") << QPoint(151, 8) << Moves {{76, 8}} << column << 1 << 76
                                         << QRect(76, 0, 1, 485) << -1;
    // The line is still drawn over the header column because 20 is inside the client area, but 20
    // - 76 is negative and so no size results.
    QTest::newRow("into the header column")
        << QPoint(151, 8) << Moves {{20, 8}} << column << 1 << 20 << QRect(20, 0, 1, 485) << -1;
    // The position is not clamped to the client area: it follows the mouse to -300, and just the
    // drawn rectangle becomes null.
    QTest::newRow("outside the grid to the left")
        << QPoint(151, 8) << Moves {{-300, 8}} << column << 1 << -300 << QRect() << -1;
    // Leaving the client area hides the line but does not cancel the sizing. The release still
    // gives 900 - 76 = 824, and the y of -50 has no effect on a column.
    QTest::newRow("out past the right edge")
        << QPoint(151, 8) << Moves {{900, -50}} << column << 1 << 900 << QRect() << 824;
    // The last move alone decides the result; positions passed on the way, even far outside, leave
    // no trace.
    QTest::newRow("out of the grid and back") << QPoint(151, 8) << Moves {{-300, 8}, {2000, 900}, {100, 8}} << column
                                              << 1 << 100 << QRect(100, 0, 1, 485) << 24;
    // The cut column's line is the client edge itself, one pixel past the last one drawn.
    QTest::newRow("cut column released without a move")
        << QPoint(767, 8) << Moves {} << column << 10 << 768 << QRect() << 8;
    // The offset is measured to the client edge, 768 - 765 = 3, so the move to 700 puts the line
    // at 703. Column 10 starts at 760, right of that, and no size is set.
    QTest::newRow("cut column pulled in")
        << QPoint(765, 8) << Moves {{700, 8}} << column << 10 << 703 << QRect(703, 0, 1, 485) << -1;
    QTest::newRow("row 1's line from 33 to 60")
        << QPoint(8, 33) << Moves {{500, 60}} << row << 1 << 60 << QRect(0, 60, 768, 1) << 43;
    // Row 2's line is at 50 and the press at 47, so the offset is 3. The move to 40 puts the line
    // at 43, and 43 - 34 leaves a height of 9.
    QTest::newRow("row 2's line pressed above it")
        << QPoint(40, 47) << Moves {{40, 40}} << row << 2 << 43 << QRect(0, 43, 768, 1) << 9;
    QTest::newRow("row 1 to two pixels") << QPoint(8, 33) << Moves {{8, 19}} << row << 1 << 19 << QRect(0, 19, 768, 1)
                                         << 2;
    QTest::newRow("row 1 to one pixel") << QPoint(8, 33) << Moves {{8, 18}} << row << 1 << 18 << QRect(0, 18, 768, 1)
                                        << -1;
    QTest::newRow("row 1 below the grid") << QPoint(8, 33) << Moves {{8, 700}} << row << 1 << 700 << QRect() << 683;
    // Row 28 starts at 17 * 28 = 476 and its line is taken at the edge, 485, so even without a
    // move the size is the visible 9 pixels rather than the stored 16.
    QTest::newRow("cut row released without a move") << QPoint(8, 484) << Moves {} << row << 28 << 485 << QRect() << 9;
}

// Runs one row through a whole gesture on an unscrolled grid: press, all moves, then finish. The
// state is checked after the press and again after finish, since finish must also reset the
// gesture.
void GridSizingTest::gesture()
{
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, moves);
    QFETCH(SizingKind, kind);
    QFETCH(int, index);
    QFETCH(int, line);
    QFETCH(QRect, lineRect);
    QFETCH(int, size);

    const GridCore grid = storedGrid();
    GridSizingGesture gesture;
    QVERIFY2(gesture.press(grid, press, false), "the press starts a gesture");
    QCOMPARE(gesture.state(), kind);
    QCOMPARE(gesture.index(), index);
    // Only the coordinate across the line counts: x for a column, y for a row. Adding the offset
    // to it must give the line's place before any move.
    const int pressedAt = kind == SizingKind::Column ? press.x() : press.y();
    QCOMPARE(gesture.linePosition(), pressedAt + gesture.offset());

    for (const QPoint &to : moves)
        gesture.move(to);
    QCOMPARE(gesture.linePosition(), line);
    QCOMPARE(gesture.lineRect(grid), lineRect);

    const SizingEnd end = gesture.finish(grid);
    QCOMPARE(end.kind, kind);
    QCOMPARE(end.index, index);
    // A missing size is mapped to -1 to fit the int column of the table; no size that is set can
    // be negative.
    QCOMPARE(end.size.value_or(-1), size);
    QCOMPARE(gesture.state(), SizingKind::None);
    QCOMPARE(gesture.lineRect(grid), QRect());
}

// Presses that must leave the gesture idle. Column 1's line at 151 has the band 148 to 155, three
// pixels before it and four after, so 147 and 156 are the nearest misses.
void GridSizingTest::pressOutsideAZone_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("secondOfDoubleClick");

    QTest::newRow("second press of a double click on a line") << QPoint(151, 8) << true;
    QTest::newRow("second press of a double click on a row line") << QPoint(8, 33) << true;
    QTest::newRow("just before column 1's band") << QPoint(147, 8) << false;
    QTest::newRow("just after column 1's band") << QPoint(156, 8) << false;
    // The header column is fixed and its line at 75 cannot be dragged, although the point lies in
    // the header row like the lines that can.
    QTest::newRow("the line right of the header column") << QPoint(75, 8) << false;
    QTest::newRow("the corner cell") << QPoint(30, 8) << false;
    QTest::newRow("a column line among data cells") << QPoint(151, 100) << false;
    QTest::newRow("a row line among data cells") << QPoint(300, 33) << false;
    QTest::newRow("the border above column 1's line") << QPoint(151, -1) << false;
    QTest::newRow("the border left of row 1's line") << QPoint(-1, 33) << false;
    // 770 is just two pixels from the cut column's line at 768, but the last client pixel is 767.
    // Nearness to a line is not enough; the point must be inside the client area too.
    QTest::newRow("the scroll bar right of the cut column") << QPoint(770, 8) << false;
    QTest::newRow("the scroll bar below the cut row") << QPoint(8, 490) << false;
}

void GridSizingTest::pressOutsideAZone()
{
    QFETCH(QPoint, press);
    QFETCH(bool, secondOfDoubleClick);

    const GridCore grid = storedGrid();
    GridSizingGesture gesture;
    QVERIFY(!gesture.press(grid, press, secondOfDoubleClick));
    QCOMPARE(gesture.state(), SizingKind::None);
    QCOMPARE(gesture.lineRect(grid), QRect());
    QCOMPARE(gesture.finish(grid).kind, SizingKind::None);
}

// The bands must agree with those that accept a press, or the cursor would promise a sizing that a
// click does not start. The band ends also use y 16 and x 75, the header's own line pixels, which
// still belong to the zone.
void GridSizingTest::cursor_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<SizingKind>("kind");

    const SizingKind column = SizingKind::Column;
    const SizingKind row = SizingKind::Row;
    const SizingKind none = SizingKind::None;
    QTest::newRow("column 1's band start") << QPoint(148, 0) << column;
    QTest::newRow("column 1's band end") << QPoint(155, 16) << column;
    QTest::newRow("column 4's line") << QPoint(379, 8) << column;
    QTest::newRow("row 1's band start") << QPoint(0, 30) << row;
    QTest::newRow("row 1's band end") << QPoint(75, 37) << row;
    QTest::newRow("row 5's line") << QPoint(40, 101) << row;
    QTest::newRow("the cut column's edge") << QPoint(766, 8) << column;
    QTest::newRow("the cut row's edge") << QPoint(8, 483) << row;
    QTest::newRow("the line right of the header column") << QPoint(75, 8) << none;
    QTest::newRow("the corner cell") << QPoint(40, 8) << none;
    QTest::newRow("a data cell") << QPoint(151, 33) << none;
    // Column 1's band ends at 155 and column 2's, around its line at 227, starts at 224, so 190 is
    // in neither.
    QTest::newRow("between two column zones") << QPoint(190, 8) << none;
    QTest::newRow("the border above a column line") << QPoint(151, -2) << none;
    QTest::newRow("the border left of a row line") << QPoint(-2, 33) << none;
}

void GridSizingTest::cursor()
{
    QFETCH(QPoint, at);
    QFETCH(SizingKind, kind);

    const GridCore grid = storedGrid();
    const GridSizingGesture gesture;
    const SizingKind found = gesture.cursorAt(grid, at);
    QVERIFY2(found == kind, kindName(found));
}

// The line runs to the cells end, which lies before the client edge once every row or column
// fits.
void GridSizingTest::lineEndsWhereTheCellsEnd()
{
    // In this room all 299 rows and 32 columns fit, so the cells end at 5083 and 2432, short of
    // the client's 6000 and 2500.
    const GridCore grid = storedGrid(QSize(2500, 6000));
    QCOMPARE(grid.AxisLayout(Axis::Vertical).cellsEnd, 299 * 17);
    QCOMPARE(grid.AxisLayout(Axis::Horizontal).cellsEnd, 32 * 76);

    GridSizingGesture gesture;
    QVERIFY(gesture.press(grid, QPoint(151, 8), false));
    QCOMPARE(gesture.lineRect(grid), QRect(151, 0, 1, 299 * 17));
    // The first gesture has to end here, because a press during a running gesture is refused.
    gesture.finish(grid);
    QVERIFY(gesture.press(grid, QPoint(8, 33), false));
    QCOMPARE(gesture.lineRect(grid), QRect(0, 33, 32 * 76, 1));
    // The cells end limits the line's length, not its position: at 5900 it is below the last row
    // and still drawn. At 6000 it is past the last client pixel, 5999, and the rectangle is null.
    gesture.move(QPoint(8, 5900));
    QCOMPARE(gesture.lineRect(grid), QRect(0, 5900, 32 * 76, 1));
    gesture.move(QPoint(8, 6000));
    QCOMPARE(gesture.lineRect(grid), QRect());
}

// The zones and the new size come from the view and sizes as they are, not from the start.
void GridSizingTest::gestureFollowsViewAndSizes()
{
    GridCore grid = storedGrid();
    // Column 5 and row 40 now stand where column 1 and row 1 stood, so the same points must find
    // the new indexes, with starts at 76 and 17.
    grid.SetTopLeftCell(5, 40);
    GridSizingGesture gesture;
    QVERIFY(gesture.press(grid, QPoint(151, 8), false));
    QCOMPARE(gesture.index(), 5);
    gesture.move(QPoint(100, 8));
    QCOMPARE(gesture.finish(grid).size, std::optional<int>(24));

    QVERIFY(gesture.press(grid, QPoint(8, 33), false));
    QCOMPARE(gesture.index(), 40);
    gesture.move(QPoint(8, 20));
    QCOMPARE(gesture.finish(grid).size, std::optional<int>(3));

    // A fresh grid drops the scrolled view, so that the narrower column 1 is the one difference
    // from the stored state.
    grid = storedGrid();
    grid.SetColumnWidth(1, 24);
    // Column 2 now starts at 101 and its line lies at 176.
    QCOMPARE(gesture.cursorAt(grid, QPoint(151, 8)), SizingKind::None);
    QVERIFY(gesture.press(grid, QPoint(176, 8), false));
    QCOMPARE(gesture.index(), 2);
    gesture.move(QPoint(201, 8));
    QCOMPARE(gesture.finish(grid).size, std::optional<int>(100));
}

// The row names describe the view change between move and release. Column 3 with the view on
// column 2 starts at 76 + 76 = 152, so a line at 350 gives 198. Once the view is on or past column
// 3 nothing stands before it, the start is 76 and the size 274.
void GridSizingTest::viewMovedDuringTheGesture_data()
{
    QTest::addColumn<QPoint>("viewAtPress"); // the top-left cell when the gesture starts
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QPoint>("viewDuring"); // the top-left cell the view moves to before the release
    QTest::addColumn<SizingKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size"); // -1: the release sets nothing

    const SizingKind column = SizingKind::Column;
    const SizingKind row = SizingKind::Row;
    const QPoint start(1, 1);
    // The line stays at its client place while the cells move under it. The resized cell starts
    // at the fixed end plus the cells in view before it.
    QTest::newRow("column 1, view at the last columns")
        << start << QPoint(151, 8) << QPoint(200, 8) << QPoint(23, 1) << column << 1 << 124;
    QTest::newRow("column 1, view one column on")
        << start << QPoint(151, 8) << QPoint(200, 8) << QPoint(2, 1) << column << 1 << 124;
    QTest::newRow("column 3, view one column on")
        << start << QPoint(303, 8) << QPoint(350, 8) << QPoint(2, 1) << column << 3 << 198;
    QTest::newRow("column 3, view on to it")
        << start << QPoint(303, 8) << QPoint(350, 8) << QPoint(3, 1) << column << 3 << 274;
    QTest::newRow("column 3, view past it")
        << start << QPoint(303, 8) << QPoint(350, 8) << QPoint(5, 1) << column << 3 << 274;
    // The start falls back to 76, so the line at 77 leaves one pixel, below the smallest size.
    QTest::newRow("column 3 into the header column, view past it")
        << start << QPoint(303, 8) << QPoint(77, 8) << QPoint(5, 1) << column << 3 << -1;
    // Going back, the cells before the resized one come into view and count.
    QTest::newRow("column 7, view back from column 5 to 1")
        << QPoint(5, 1) << QPoint(303, 8) << QPoint(600, 8) << QPoint(1, 1) << column << 7 << 68;
    QTest::newRow("row 1, view at row 40 and column 9")
        << start << QPoint(8, 33) << QPoint(8, 120) << QPoint(9, 40) << row << 1 << 103;
    QTest::newRow("row 1, view at the last rows")
        << start << QPoint(8, 33) << QPoint(8, 120) << QPoint(1, 272) << row << 1 << 103;
    QTest::newRow("row 2, view on to it") << start << QPoint(8, 50) << QPoint(8, 80) << QPoint(1, 2) << row << 2 << 63;
    QTest::newRow("row 3, view past it, line into the header row")
        << start << QPoint(8, 67) << QPoint(8, 18) << QPoint(1, 30) << row << 3 << -1;
}

void GridSizingTest::viewMovedDuringTheGesture()
{
    QFETCH(QPoint, viewAtPress);
    QFETCH(QPoint, press);
    QFETCH(QPoint, move);
    QFETCH(QPoint, viewDuring);
    QFETCH(SizingKind, kind);
    QFETCH(int, index);
    QFETCH(int, size);

    GridCore grid = storedGrid();
    grid.SetTopLeftCell(viewAtPress.x(), viewAtPress.y());
    GridSizingGesture gesture;
    QVERIFY(gesture.press(grid, press, false));
    // Comparing the names rather than the enum values makes a failure print words; QCOMPARE
    // compares C strings by content.
    QCOMPARE(kindName(gesture.state()), kindName(kind));
    QCOMPARE(gesture.index(), index);
    gesture.move(move);
    grid.SetTopLeftCell(viewDuring.x(), viewDuring.y());
    // Guards the table itself: if the grid did not take the requested top-left cell, the expected
    // size would belong to another view. Column 23 and row 272 are the last first cells in this
    // room.
    QCOMPARE(grid.topLeftCell(), viewDuring);
    const SizingEnd end = gesture.finish(grid);
    QCOMPARE(end.index, index);
    QCOMPARE(end.size, size < 0 ? std::nullopt : std::optional<int>(size));
}

void GridSizingTest::oneGestureAtATime()
{
    const GridCore grid = storedGrid();
    GridSizingGesture gesture;
    QVERIFY(gesture.press(grid, QPoint(151, 8), false));
    gesture.move(QPoint(120, 8));
    // The point is on row 1's line and would start a gesture if none were running. The refused
    // press must leave kind, index and line as they were.
    QVERIFY2(!gesture.press(grid, QPoint(8, 33), false), "a second press starts no second gesture");
    QCOMPARE(gesture.state(), SizingKind::Column);
    QCOMPARE(gesture.index(), 1);
    QCOMPARE(gesture.linePosition(), 120);
    // While the gesture runs its cursor stays, over data cells and outside the grid too.
    QCOMPARE(gesture.cursorAt(grid, QPoint(400, 300)), SizingKind::Column);
    QCOMPARE(gesture.cursorAt(grid, QPoint(-50, 900)), SizingKind::Column);
    QCOMPARE(gesture.cursorAt(grid, QPoint(8, 33)), SizingKind::Column);
    QCOMPARE(gesture.finish(grid).size, std::optional<int>(44));
    // Once finished, the cursor depends on the position again: none over a data cell, row sizing
    // on row 1's line.
    QCOMPARE(gesture.cursorAt(grid, QPoint(400, 300)), SizingKind::None);
    QCOMPARE(gesture.cursorAt(grid, QPoint(8, 33)), SizingKind::Row);
}

void GridSizingTest::nothingWithoutAGesture()
{
    const GridCore grid = storedGrid();
    GridSizingGesture gesture;
    // The return value tells whether the line moved, so a caller can skip redrawing it. An idle
    // gesture reports false and keeps its position at 0.
    QVERIFY(!gesture.move(QPoint(100, 8)));
    QCOMPARE(gesture.linePosition(), 0);
    const SizingEnd end = gesture.finish(grid);
    QCOMPARE(end.kind, SizingKind::None);
    QVERIFY(!end.size.has_value());

    QVERIFY(gesture.press(grid, QPoint(151, 8), false));
    QVERIFY2(!gesture.move(QPoint(151, 300)), "a move along the line leaves it where it is");
    QVERIFY(gesture.move(QPoint(150, 300)));
    QCOMPARE(gesture.linePosition(), 150);
}

// No application object is created; the gesture and the core need neither an event loop nor a
// display.
QTEST_APPLESS_MAIN(GridSizingTest)
#include "gridsizing_test.moc"
