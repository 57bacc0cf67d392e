// Resizing the grid's columns and rows by dragging the lines in its headers, on the real grid
// widget at the main window's stored size (the pixel sketch is in gridtesting.h): the cursors
// over the grab zones and during a gesture, the dotted sizing line, and what the release sets.
// Points in the rows are client coordinates unless they say otherwise.

#include "gridtesting.h"

#include "application/application.h"
#include "gridwidget/inplaceedit.h"
#include "gridwidget/sizingline.h"

#include <QBitmap>
#include <QMenu>
#include <QScrollBar>

using namespace gridtesting;

Q_DECLARE_METATYPE(SizingKind)

namespace {

// The colours a dot of the sizing line leaves: silver combined by exclusive or.
QColor xorSilver(const QColor &under)
{
    return QColor(under.red() ^ 192, under.green() ^ 192, under.blue() ^ 192);
}

// The screen is the window's backing store as painting has left it, so a line taken away must
// really have been painted over.

constexpr QRgb set = 0xffffffff;
constexpr QRgb clear = 0xff000000;

// A cursor as the pictures make it: black and white where the picture is opaque, clear
// elsewhere.
struct CursorPicture
{
    QImage black; // one where the cursor is black
    QImage opaque;
    QPoint hotSpot;
};

CursorPicture expectedCursor(const QString &path, QPoint hotSpot)
{
    const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
    CursorPicture expected {QImage(picture.size(), QImage::Format_RGB32), QImage(picture.size(), QImage::Format_RGB32),
                            hotSpot};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const bool opaque = qAlpha(pixel) == 255;
            expected.opaque.setPixel(x, y, opaque ? set : clear);
            expected.black.setPixel(x, y, opaque && qGray(pixel) == 0 ? set : clear);
        }
    }
    return expected;
}

// A bitmap of a cursor read back as set and clear pixels: a set bit draws in colour1, which
// reads as black.
QImage setBits(const QBitmap &bitmap)
{
    const QImage image = bitmap.toImage().convertToFormat(QImage::Format_RGB32);
    QImage bits(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bits.setPixel(x, y, qGray(image.pixel(x, y)) < 128 ? set : clear);
    return bits;
}

bool cursorIs(const QCursor &cursor, const CursorPicture &expected)
{
    return cursor.shape() == Qt::BitmapCursor && cursor.hotSpot() == expected.hotSpot
        && setBits(cursor.bitmap()) == expected.black && setBits(cursor.mask()) == expected.opaque;
}

const CursorPicture &columnCursor()
{
    static const CursorPicture picture = expectedCursor(QStringLiteral(":/pictures/hsplit.png"), QPoint(16, 14));
    return picture;
}

const CursorPicture &rowCursor()
{
    static const CursorPicture picture = expectedCursor(QStringLiteral(":/pictures/vsplit.png"), QPoint(14, 12));
    return picture;
}

// Which sizing cursor a widget shows: None for the normal one it inherits.
SizingKind shownCursor(QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_SetCursor))
        return SizingKind::None;
    if (cursorIs(widget->cursor(), columnCursor()))
        return SizingKind::Column;
    if (cursorIs(widget->cursor(), rowCursor()))
        return SizingKind::Row;
    // Some other cursor: neither sizing one, and not the normal one either.
    return SizingKind(-1);
}

QString kindName(SizingKind kind)
{
    switch (kind) {
    case SizingKind::None:
        return QStringLiteral("the normal cursor");
    case SizingKind::Column:
        return QStringLiteral("the column cursor");
    case SizingKind::Row:
        return QStringLiteral("the row cursor");
    }
    return QStringLiteral("a foreign cursor");
}

// Mouse input in client coordinates of the grid.
struct ClientMouse
{
    TStringGrid *grid;

    QPoint at(QPoint client) const { return grid->clientOrigin() + client; }
    void press(QPoint client) const { gridtesting::press(grid, at(client)); }
    void move(QPoint client) const { gridtesting::move(grid, at(client)); }
    void release(QPoint client) const { gridtesting::release(grid, at(client)); }
    void drag(QPoint from, QPoint to) const
    {
        press(from);
        move(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        move(to);
        release(to);
    }
};

const SizingLine *sizingLine(TStringGrid *grid)
{
    return grid->findChild<const SizingLine *>();
}

} // namespace

class GridSizingWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void cursorsComeFromThePictures();
    void missingPictureFallsBack();
    void cursorOverZones_data();
    void cursorOverZones();
    void cursorHeldDuringGesture();
    void normalCursorOnChildren();
    void gestures_data();
    void gestures();
    void narrowingMovesColumnsLeft();
    void sizingLineFollowsTheMouse();
    void sizingLineEndsWithTheCells();
    void nothingChangesTooSmall_data();
    void nothingChangesTooSmall();
    void secondPressOfDoubleClickStartsNothing();
    void otherButtonsDuringGesture();
    void lostHoldEndsGesture_data();
    void lostHoldEndsGesture();
    void editorComingBackKeepsTheGesture_data();
    void editorComingBackKeepsTheGesture();
    void scrollBarComesAndGoes();
    void viewMovesDuringGesture();
    void editorAfterGesture_data();
    void editorAfterGesture();
};

void GridSizingWidgetTest::cursorsComeFromThePictures()
{
    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    mouse.move(QPoint(151, 8));
    QCOMPARE(w.grid->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(w.grid->cursor().hotSpot(), QPoint(16, 14));
    QVERIFY2(cursorIs(w.grid->cursor(), columnCursor()), "column cursor's pixels");
    // The hot spot lies on the white gap between the two bars.
    QCOMPARE(columnCursor().opaque.pixel(16, 14), set);
    QCOMPARE(columnCursor().black.pixel(16, 14), clear);

    mouse.move(QPoint(8, 33));
    QCOMPARE(w.grid->cursor().hotSpot(), QPoint(14, 12));
    QVERIFY2(cursorIs(w.grid->cursor(), rowCursor()), "row cursor's pixels");
    QVERIFY2(!cursorIs(w.grid->cursor(), columnCursor()), "the two cursors differ");
}

void GridSizingWidgetTest::missingPictureFallsBack()
{
    const QCursor column = cursorFromPicture(QStringLiteral(":/pictures/none-such.png"), QPoint(16, 14),
                                             Qt::SplitHCursor);
    QCOMPARE(column.shape(), Qt::SplitHCursor);
    const QCursor row = cursorFromPicture(QStringLiteral(":/pictures/none-such.png"), QPoint(14, 12), Qt::SplitVCursor);
    QCOMPARE(row.shape(), Qt::SplitVCursor);
}

void GridSizingWidgetTest::cursorOverZones_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<SizingKind>("kind");

    const SizingKind column = SizingKind::Column;
    const SizingKind row = SizingKind::Row;
    const SizingKind none = SizingKind::None;
    QTest::newRow("x 147, before column 1's band") << QPoint(147, 8) << none;
    QTest::newRow("x 148, column 1's band start") << QPoint(148, 8) << column;
    QTest::newRow("x 151, column 1's line") << QPoint(151, 8) << column;
    QTest::newRow("x 155, column 1's band end") << QPoint(155, 0) << column;
    QTest::newRow("x 156, past the band") << QPoint(156, 16) << none;
    QTest::newRow("x 224, 76 further") << QPoint(224, 8) << column;
    QTest::newRow("x 231, column 2's band end") << QPoint(231, 8) << column;
    QTest::newRow("x 232") << QPoint(232, 8) << none;
    QTest::newRow("x 756, column 9's band start") << QPoint(756, 8) << column;
    QTest::newRow("y 29, before row 1's band") << QPoint(8, 29) << none;
    QTest::newRow("y 30, row 1's band start") << QPoint(8, 30) << row;
    QTest::newRow("y 37, row 1's band end") << QPoint(75, 37) << row;
    QTest::newRow("y 38") << QPoint(8, 38) << none;
    QTest::newRow("y 47, 17 further") << QPoint(0, 47) << row;
    QTest::newRow("y 54, row 2's band end") << QPoint(40, 54) << row;
    QTest::newRow("x 75, the header column's line") << QPoint(75, 8) << none;
    QTest::newRow("the corner cell") << QPoint(10, 8) << none;
    QTest::newRow("a data cell on column 1's line") << QPoint(151, 40) << none;
    QTest::newRow("a data cell on row 1's line") << QPoint(200, 33) << none;
    QTest::newRow("the header row's own line") << QPoint(151, 17) << none;
    QTest::newRow("x 764, before the cut column's zone") << QPoint(764, 8) << none;
    QTest::newRow("x 765, the cut column's zone") << QPoint(765, 8) << column;
    QTest::newRow("x 767, the client area's last pixel") << QPoint(767, 8) << column;
    QTest::newRow("y 482, the cut row's zone") << QPoint(8, 482) << row;
    QTest::newRow("the sunken edge above column 1's line") << QPoint(151, -1) << none;
    QTest::newRow("the sunken edge left of row 1's line") << QPoint(-2, 33) << none;
}

void GridSizingWidgetTest::cursorOverZones()
{
    QFETCH(QPoint, at);
    QFETCH(SizingKind, kind);

    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    // From a zone of the other kind, so that every row sees the cursor change or stay.
    mouse.move(kind == SizingKind::Column ? QPoint(8, 33) : QPoint(151, 8));
    mouse.move(at);
    const SizingKind shown = shownCursor(w.grid);
    QVERIFY2(shown == kind,
             qPrintable(QStringLiteral("%1 at %2, expected %3").arg(kindName(shown), describe(at), kindName(kind))));
}

// Once a gesture runs its cursor stays wherever the mouse goes, over data cells, the other
// header and outside the grid; after the release the cursor is the one of the place again.
void GridSizingWidgetTest::cursorHeldDuringGesture()
{
    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    mouse.move(QPoint(151, 8));
    mouse.press(QPoint(151, 8));
    const QList<QPoint> path {{300, 200}, {8, 33}, {10, 8}, {-40, 100}, {300, 560}, {900, 8}};
    for (const QPoint &to : path) {
        mouse.move(to);
        const SizingKind shown = shownCursor(w.grid);
        QVERIFY2(shown == SizingKind::Column, qPrintable(QStringLiteral("%1 at %2").arg(kindName(shown), describe(to))));
    }
    mouse.move(QPoint(300, 200));
    mouse.release(QPoint(300, 200));
    QCOMPARE(w.grid->colWidths(1), 224);
    QCOMPARE(shownCursor(w.grid), SizingKind::None);

    mouse.move(QPoint(8, 33));
    mouse.press(QPoint(8, 33));
    mouse.move(QPoint(600, 8));
    QCOMPARE(shownCursor(w.grid), SizingKind::Row);
    mouse.move(QPoint(8, 35));
    mouse.release(QPoint(8, 35));
    QCOMPARE(w.grid->rowHeights(1), 18);
    QCOMPARE(shownCursor(w.grid), SizingKind::Row);
}

// The scroll bars show no sizing cursor, even when the mouse comes to them straight from a zone
// beside them.
void GridSizingWidgetTest::normalCursorOnChildren()
{
    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    QScrollBar *vertical = w.grid->scrollBar(Axis::Vertical);
    mouse.move(QPoint(767, 8));
    QCOMPARE(shownCursor(w.grid), SizingKind::Column);
    mouse.move(QPoint(770, 8));
    QVERIFY(!cursorIs(vertical->cursor(), columnCursor()));

    QScrollBar *horizontal = w.grid->scrollBar(Axis::Horizontal);
    mouse.move(QPoint(8, 484));
    QCOMPARE(shownCursor(w.grid), SizingKind::Row);
    mouse.move(QPoint(8, 487));
    QVERIFY(!cursorIs(horizontal->cursor(), rowCursor()));
}

void GridSizingWidgetTest::gestures_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<SizingKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");

    const SizingKind column = SizingKind::Column;
    const SizingKind row = SizingKind::Row;
    QTest::newRow("column 1's line from 151 to 100") << QPoint(151, 8) << QPoint(100, 8) << column << 1 << 24;
    QTest::newRow("pressed at the band's start") << QPoint(148, 8) << QPoint(100, 300) << column << 1 << 27;
    QTest::newRow("column 5 wider, released below the grid") << QPoint(455, 3) << QPoint(500, 700) << column << 5 << 120;
    QTest::newRow("released without a move") << QPoint(151, 8) << QPoint(151, 8) << column << 1 << 75;
    QTest::newRow("cut column clicked at the edge") << QPoint(767, 8) << QPoint(767, 8) << column << 10 << 8;
    QTest::newRow("cut column clicked at the zone's start") << QPoint(765, 8) << QPoint(765, 8) << column << 10 << 8;
    QTest::newRow("row 1's line down to 60") << QPoint(8, 33) << QPoint(200, 60) << row << 1 << 43;
    QTest::newRow("row 3 lower") << QPoint(60, 70) << QPoint(60, 66) << row << 3 << 12;
    QTest::newRow("cut row clicked at the edge") << QPoint(8, 484) << QPoint(8, 484) << row << 28 << 9;
}

void GridSizingWidgetTest::gestures()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(SizingKind, kind);
    QFETCH(int, index);
    QFETCH(int, size);

    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    mouse.drag(press, release);
    const Axis axis = kind == SizingKind::Column ? Axis::Horizontal : Axis::Vertical;
    for (int i = 0; i < w.grid->core().count(axis); ++i) {
        const int expected = i == index ? size : axis == Axis::Horizontal ? 75 : 16;
        const int actual = axis == Axis::Horizontal ? w.grid->colWidths(i) : w.grid->rowHeights(i);
        QVERIFY2(
            actual == expected,
            qPrintable(
                QStringLiteral("%1 %2 is %3 pixels").arg(axis == Axis::Horizontal ? "column" : "row").arg(i).arg(actual)));
    }
    // A press in a zone does nothing else: the current cell and the selection stay.
    QCOMPARE(w.grid->currentCell(), QPoint(1, 1));
    QCOMPARE(w.grid->selection(), QRect(1, 1, 1, 1));
    QVERIFY(!sizingLine(w.grid)->isVisible());
}

// Column 1 narrowed from 75 to 24 pixels: columns 2 to 9 show 51 pixels further left, and its
// new line lies at 100. (Column 10 was cut by the client edge before, and is drawn whole now.)
void GridSizingWidgetTest::narrowingMovesColumnsLeft()
{
    GridWindow w;
    QVERIFY(w.showActive());
    for (int col = 2; col <= 9; ++col)
        w.grid->SetCellText(col, 2, QStringLiteral("Spalte %1").arg(col));
    settle();
    const QImage before = w.picture();
    ClientMouse mouse {w.grid};
    mouse.drag(QPoint(151, 8), QPoint(100, 8));
    QCOMPARE(w.grid->colWidths(1), 24);
    settle();
    const QImage after = onScreen(w.grid);
    QCOMPARE(after, w.picture().convertToFormat(QImage::Format_RGB32));

    for (int y : {0, 8, 16, 17, 20, 33, 40, 200, 484}) {
        for (int x = 152; x < 760; ++x) {
            const QColor was = w.clientPixel(before, x, y);
            const QColor now = w.clientPixel(after, x - 51, y);
            if (was != now)
                QFAIL(qPrintable(QStringLiteral("client pixel %1 was %2, now %3 pixels left it shows %4")
                                     .arg(describe(QPoint(x, y)), describe(was))
                                     .arg(51)
                                     .arg(describe(now))));
        }
    }
    QCOMPARE(w.clientPixel(after, 100, 8), black);
    QCOMPARE(w.clientPixel(after, 100, 40), silver);
    QCOMPARE(w.clientPixel(after, 151, 40), white);
}

// During the gesture the dotted line lies over the grid at the line position: every other pixel
// combined with silver by exclusive or, from the top of the client area to the cells end. Moving
// it leaves the pixels it covered as they were.
void GridSizingWidgetTest::sizingLineFollowsTheMouse()
{
    GridWindow w;
    QVERIFY(w.showActive());
    settle();
    const QImage plain = onScreen(w.grid);
    ClientMouse mouse {w.grid};
    mouse.press(QPoint(153, 8));
    mouse.move(QPoint(122, 250));
    settle();
    QImage shown = onScreen(w.grid);
    QCOMPARE(shown, w.picture().convertToFormat(QImage::Format_RGB32));

    // Pressed 2 pixels right of the line at 151: the line follows 2 pixels left of the mouse.
    const int line = 120;
    int dots = 0;
    for (int y = 0; y < 485; ++y) {
        const QColor under = w.clientPixel(plain, line, y);
        const QColor now = w.clientPixel(shown, line, y);
        if (now == under)
            continue;
        if (now != xorSilver(under))
            QFAIL(qPrintable(QStringLiteral("y %1: %2 over %3").arg(y).arg(describe(now), describe(under))));
        if (y > 0 && w.clientPixel(shown, line, y - 1) != w.clientPixel(plain, line, y - 1))
            QFAIL(qPrintable(QStringLiteral("y %1 and the pixel above are both dots").arg(y)));
        ++dots;
    }
    QVERIFY2(dots >= 242, qPrintable(QStringLiteral("%1 dots").arg(dots)));
    // One pixel wide: its neighbours are untouched.
    for (int y = 0; y < 485; ++y) {
        QCOMPARE(w.clientPixel(shown, line - 1, y), w.clientPixel(plain, line - 1, y));
        QCOMPARE(w.clientPixel(shown, line + 1, y), w.clientPixel(plain, line + 1, y));
    }
    // The line at the press is gone from 151.
    for (int y = 0; y < 485; ++y)
        QCOMPARE(w.clientPixel(shown, 151, y), w.clientPixel(plain, 151, y));

    // Out of the grid the line shows nowhere; back inside it shows again.
    mouse.move(QPoint(-100, 250));
    settle();
    QCOMPARE(onScreen(w.grid), plain);
    mouse.move(QPoint(302, 250));
    settle();
    shown = onScreen(w.grid);
    int changed = 0;
    for (int y = 0; y < 485; ++y)
        changed += w.clientPixel(shown, 300, y) != w.clientPixel(plain, 300, y);
    QVERIFY2(changed >= 242, qPrintable(QStringLiteral("%1 dots at x 300").arg(changed)));

    // Released: the line goes, and column 1 is now 224 wide.
    mouse.release(QPoint(302, 250));
    settle();
    QCOMPARE(w.grid->colWidths(1), 224);
    QVERIFY(!sizingLine(w.grid)->isVisible());
    shown = onScreen(w.grid);
    QCOMPARE(shown, w.picture().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(w.clientPixel(shown, 300, 8), black);
    QCOMPARE(w.clientPixel(shown, 300, 40), silver);
}

// With every row in view the cells end above the client edge, and so does a column's line;
// a row's line runs across to the cells end of the columns, here the client edge, since a
// column is cut there.
void GridSizingWidgetTest::sizingLineEndsWithTheCells()
{
    GridSettings settings = storedSettings();
    settings.RowCount = 10;
    GridWindow w(settings);
    QVERIFY(w.showActive());
    QCOMPARE(w.grid->AxisLayout(Axis::Vertical).cellsEnd, 170);
    settle();
    const QImage plain = onScreen(w.grid);
    ClientMouse mouse {w.grid};
    mouse.press(QPoint(151, 8));
    mouse.move(QPoint(130, 100));
    settle();
    QImage shown = onScreen(w.grid);
    QCOMPARE(w.clientPixel(shown, 130, 168), xorSilver(w.clientPixel(plain, 130, 168)));
    for (int y = 170; y < w.grid->core().clientSize().height(); ++y)
        QCOMPARE(w.clientPixel(shown, 130, y), w.clientPixel(plain, 130, y));
    mouse.release(QPoint(130, 100));

    mouse.press(QPoint(8, 33));
    mouse.move(QPoint(8, 50));
    settle();
    shown = onScreen(w.grid);
    // No vertical bar shows, so the client area is 784 wide, and the cut column ends there.
    const int clientWidth = w.grid->core().clientSize().width();
    QCOMPARE(clientWidth, 784);
    QCOMPARE(sizingLine(w.grid)->geometry(), QRect(w.grid->clientOrigin() + QPoint(0, 50), QSize(clientWidth, 1)));
    QCOMPARE(w.clientPixel(shown, 0, 50), xorSilver(w.clientPixel(plain, 0, 50)));
    QCOMPARE(w.clientPixel(shown, 782, 50), xorSilver(w.clientPixel(plain, 782, 50)));
    mouse.release(QPoint(8, 50));
    QCOMPARE(w.grid->rowHeights(1), 33);
}

void GridSizingWidgetTest::nothingChangesTooSmall_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");

    QTest::newRow("column 1 to one pixel past its start") << QPoint(151, 8) << QPoint(77, 8);
    QTest::newRow("column 1 to its start") << QPoint(151, 8) << QPoint(76, 8);
    QTest::newRow("column 1 before its start") << QPoint(151, 8) << QPoint(40, 8);
    QTest::newRow("column 2 left out of the grid") << QPoint(227, 8) << QPoint(-300, 8);
    QTest::newRow("row 1 to one pixel") << QPoint(8, 33) << QPoint(8, 18);
    QTest::newRow("row 4 above the grid") << QPoint(8, 84) << QPoint(8, -50);
}

void GridSizingWidgetTest::nothingChangesTooSmall()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);

    GridWindow w;
    QVERIFY(w.showActive());
    settle();
    const QImage before = onScreen(w.grid);
    ClientMouse mouse {w.grid};
    mouse.drag(press, release);
    settle();
    for (int i = 0; i < 32; ++i)
        QCOMPARE(w.grid->colWidths(i), 75);
    for (int i = 0; i < 299; ++i)
        QCOMPARE(w.grid->rowHeights(i), 16);
    QCOMPARE(onScreen(w.grid), before);
}

// The second press of a double click on a line starts no gesture: the first click set the same
// width, and a drag from the second press resizes nothing.
void GridSizingWidgetTest::secondPressOfDoubleClickStartsNothing()
{
    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    doubleClick(w.grid, mouse.at(QPoint(151, 8)));
    QCOMPARE(w.grid->colWidths(1), 75);
    QVERIFY(!sizingLine(w.grid)->isVisible());

    // The platform's double click, held: its second press arrives as a double-click event.
    mouse.press(QPoint(151, 8));
    QVERIFY(sizingLine(w.grid)->isVisible());
    mouse.release(QPoint(151, 8));
    const QPoint at = mouse.at(QPoint(151, 8));
    QMouseEvent second(QEvent::MouseButtonDblClick, at, w.grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w.grid, &second);
    QVERIFY2(!sizingLine(w.grid)->isVisible(), "a line after the second press");
    QMouseEvent moved(QEvent::MouseMove, mouse.at(QPoint(100, 8)), w.grid->mapToGlobal(mouse.at(QPoint(100, 8))),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid, &moved);
    QMouseEvent released(QEvent::MouseButtonRelease, mouse.at(QPoint(100, 8)),
                         w.grid->mapToGlobal(mouse.at(QPoint(100, 8))), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid, &released);
    QCOMPARE(w.grid->colWidths(1), 75);
}

// Only the left button's release ends a gesture; the right button pressed and released
// meanwhile changes nothing.
void GridSizingWidgetTest::otherButtonsDuringGesture()
{
    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    mouse.press(QPoint(151, 8));
    mouse.move(QPoint(120, 8));
    QTest::mousePress(w.window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      inWindow(w.grid, mouse.at(QPoint(120, 8))));
    QTest::mouseRelease(w.window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                        inWindow(w.grid, mouse.at(QPoint(120, 8))));
    QCOMPARE(w.grid->colWidths(1), 75);
    QVERIFY(sizingLine(w.grid)->isVisible());
    mouse.move(QPoint(110, 8));
    mouse.release(QPoint(110, 8));
    QCOMPARE(w.grid->colWidths(1), 34);
}

enum class HoldLoss { OtherControlFocused, MenuPopsUp, GridHidden };
Q_DECLARE_METATYPE(HoldLoss)

void GridSizingWidgetTest::lostHoldEndsGesture_data()
{
    QTest::addColumn<HoldLoss>("loss");
    QTest::newRow("another control takes the focus") << HoldLoss::OtherControlFocused;
    QTest::newRow("a menu pops up") << HoldLoss::MenuPopsUp;
    QTest::newRow("the grid is hidden") << HoldLoss::GridHidden;
}

// When the grid loses its hold on the mouse during a gesture, the gesture ends as a release at
// the last line position.
void GridSizingWidgetTest::lostHoldEndsGesture()
{
    QFETCH(HoldLoss, loss);

    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    mouse.press(QPoint(151, 8));
    mouse.move(QPoint(100, 8));
    QMenu menu;
    menu.addAction(QStringLiteral("Eintrag"));
    switch (loss) {
    case HoldLoss::OtherControlFocused:
        w.other->setFocus(Qt::OtherFocusReason);
        break;
    case HoldLoss::MenuPopsUp:
        menu.popup(w.grid->mapToGlobal(QPoint(300, 300)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        break;
    case HoldLoss::GridHidden:
        w.grid->hide();
        break;
    }
    QCOMPARE(w.grid->colWidths(1), 24);
    QVERIFY(!sizingLine(w.grid)->isVisible());
    menu.close();
    w.grid->show();
    // The gesture is over: neither moves nor the release change the width again.
    mouse.move(QPoint(200, 8));
    mouse.release(QPoint(200, 8));
    QCOMPARE(w.grid->colWidths(1), 24);
}

void GridSizingWidgetTest::editorComingBackKeepsTheGesture_data()
{
    QTest::addColumn<QString>("keys");    // pressed while the mouse holds row 5's line at y 150
    QTest::addColumn<bool>("menuPopsUp"); // then a menu opens over the editor
    QTest::addColumn<int>("height");      // row 5's height after the release at y 200

    // Row 5 starts at 85, or at 68 once the view has moved one row on.
    QTest::newRow("Ctrl+Down brings the editor back") << "Ctrl+Down" << false << 200 - 68;
    QTest::newRow("a typed character opens the editor") << "'x'" << false << 200 - 85;
    QTest::newRow("F2 brings the editor back") << "F2" << false << 200 - 85;
    QTest::newRow("a menu over the editor that came back") << "Ctrl+Down" << true << 150 - 68;
}

// The editor coming back during a gesture takes the keyboard focus from the grid, but the grid
// keeps the mouse: the gesture goes on to the release. A menu that opens takes the mouse, with
// the focus on the editor as with it on the grid.
void GridSizingWidgetTest::editorComingBackKeepsTheGesture()
{
    QFETCH(QString, keys);
    QFETCH(bool, menuPopsUp);
    QFETCH(int, height);

    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("Right Down F2 'Bärn'"));
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    ClientMouse mouse {w.grid};
    mouse.press(QPoint(8, 101));
    mouse.move(QPoint(8, 150));
    QCOMPARE(w.grid->editorForm(), EditorForm::Suspended);
    pressKeys(keys);
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    QCOMPARE(QApplication::focusWidget(), w.grid->editor());
    QMenu menu;
    menu.addAction(QStringLiteral("Eintrag"));
    if (menuPopsUp) {
        menu.popup(w.grid->mapToGlobal(QPoint(300, 300)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(!sizingLine(w.grid)->isVisible());
        menu.close();
    } else {
        QVERIFY2(sizingLine(w.grid)->isVisible(), "the gesture goes on");
        QCOMPARE(w.grid->cursor().shape(), Qt::BitmapCursor);
    }
    mouse.move(QPoint(8, 200));
    mouse.release(QPoint(8, 200));
    QCOMPARE(w.grid->rowHeights(5), height);
    QVERIFY(!sizingLine(w.grid)->isVisible());
    QCOMPARE(w.grid->CellText(2, 2), keys == u"'x'" ? QStringLiteral("x") : QStringLiteral("Bärn"));
}

// With 8 columns all fit at first and no horizontal bar shows. Widening column 3 makes the bar
// appear; scrolled one column on, narrowing column 3 until all fit again takes the bar away and
// brings the view back to column 1.
void GridSizingWidgetTest::scrollBarComesAndGoes()
{
    GridSettings settings = storedSettings();
    settings.ColCount = 8;
    GridWindow w(settings);
    QVERIFY(w.showActive());
    QScrollBar *bar = w.grid->scrollBar(Axis::Horizontal);
    QVERIFY(!bar->isVisible());
    const int clientHeight = w.grid->core().clientSize().height();
    ClientMouse mouse {w.grid};

    mouse.drag(QPoint(303, 8), QPoint(500, 8));
    QCOMPARE(w.grid->colWidths(3), 272);
    QVERIFY2(bar->isVisible(), "the bar shows once the columns no longer fit");
    QCOMPARE(w.grid->core().clientSize().height(), clientHeight - 16);
    QCOMPARE(w.grid->AxisLayout(Axis::Horizontal).maximumFirst, 2);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w.grid->topLeftCell(), QPoint(2, 1));
    // Column 3 now starts at 152, so its line lies at 424.
    mouse.drag(QPoint(424, 8), QPoint(200, 8));
    QCOMPARE(w.grid->colWidths(3), 48);
    QVERIFY2(!bar->isVisible(), "the bar goes once every column fits");
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
    QCOMPARE(w.grid->core().clientSize().height(), clientHeight);
    settle();
    const QImage shown = onScreen(w.grid);
    QCOMPARE(shown, w.picture().convertToFormat(QImage::Format_RGB32));
    // Column 1 is back at 76, column 3's line at 76 * 3 + 48 = 276.
    QCOMPARE(w.clientPixel(shown, 151, 8), black);
    QCOMPARE(w.clientPixel(shown, 276, 8), black);
    QCOMPARE(w.clientPixel(shown, 276, 40), silver);
}

// Keys still reach the grid while the mouse holds a line. The view that moves under the line
// shifts the pixels on screen, the line's dots among them, and must still look as if drawn anew.
void GridSizingWidgetTest::viewMovesDuringGesture()
{
    GridWindow w;
    QVERIFY(w.showActive());
    ClientMouse mouse {w.grid};
    mouse.press(QPoint(8, 33));
    mouse.move(QPoint(8, 120));
    settle();
    for (const QString &keys : {QStringLiteral("Ctrl+Down"), QStringLiteral("Ctrl+Right"), QStringLiteral("PgDn")}) {
        pressKeys(keys);
        settle();
        QVERIFY2(onScreen(w.grid) == w.picture().convertToFormat(QImage::Format_RGB32), qPrintable(keys));
    }
    mouse.release(QPoint(8, 120));
    settle();
    QCOMPARE(onScreen(w.grid), w.picture().convertToFormat(QImage::Format_RGB32));
}

void GridSizingWidgetTest::editorAfterGesture_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("editorBack");

    QTest::newRow("released without a move") << QPoint(151, 8) << QPoint(151, 8) << false;
    QTest::newRow("column 1 narrowed") << QPoint(151, 8) << QPoint(120, 8) << true;
    QTest::newRow("column 1 to its start") << QPoint(151, 8) << QPoint(76, 8) << false;
    QTest::newRow("row 1 taller") << QPoint(8, 33) << QPoint(8, 45) << true;
    QTest::newRow("row 2, away from the editor, taller") << QPoint(8, 50) << QPoint(8, 60) << true;
}

// While editing, a press on a line stores and hides the editor. A gesture that sets a new size
// brings it back over the current cell; one that changes nothing leaves it hidden, with editing
// mode still on.
void GridSizingWidgetTest::editorAfterGesture()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, editorBack);

    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("'Bärn'"));
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    ClientMouse mouse {w.grid};
    mouse.press(press);
    QVERIFY(!w.grid->editor()->isVisible());
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Bärn"));
    mouse.move(release);
    mouse.release(release);

    QVERIFY(w.grid->editingMode());
    QCOMPARE(w.grid->editor()->isVisible(), editorBack);
    QCOMPARE(w.grid->editorForm(), editorBack ? EditorForm::Editing : EditorForm::Suspended);
    if (editorBack) {
        QCOMPARE(w.grid->editor()->geometry(), w.grid->CellArea(1, 1).translated(w.grid->clientOrigin()));
        QCOMPARE(QApplication::focusWidget(), w.grid->editor());
    }
    QCOMPARE(w.grid->currentCell(), QPoint(1, 1));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Bärn"));
}

int main(int argc, char **argv)
{
    Application app(argv[0]);
    GridSizingWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gridsizing_test.moc"
