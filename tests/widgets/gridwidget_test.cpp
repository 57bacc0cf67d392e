// The string grid as a widget on the offscreen platform: its settings from a stored description,
// keys, clicks, scroll bars, resizing, what it paints and what it repaints, and its index error
// in the default error display. The sketch of the grid's pixels is in gridtesting.h.

#include "../common/layouterror.h"
#include "../common/messagebox.h"
#include "gridtesting.h"

#include "application/application.h"
#include "forms/form.h"
#include "gridcore/griderror.h"
#include "umain.h"

#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <optional>

using namespace gridtesting;

// Drives TStringGrid from outside with stored descriptions, key strokes, mouse input and sent
// events, then reads back its cells, view, scroll bars and pixels. Many tests come in pairs: a
// _data slot lists inputs with the cells or pixels expected, and the test slot builds a fresh
// window for each row, acts on it and compares. The repaint tests let the screen settle first,
// then either record paint events or hold the screen against a picture drawn anew. Many expected
// numbers follow from the stored size and cell sizes, so changing those means working the numbers
// out again.
Q_DECLARE_METATYPE(Axis)

// A window with a grid whose description the test hands in.
class TGridProbe : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TStringGrid *StringGrid1 MEMBER StringGrid1)

public:
    using TForm::TForm;
    // Null until loadDescription has built the grid; the property of the same name is what lets
    // the loader reach this member. The name must stay equal to the object name in
    // probeDescription.
    TStringGrid *StringGrid1 = nullptr;
};

namespace {

const QByteArray probeDescription = R"(TGridProbe Probe {
    Caption = "Probe"
    ClientWidth = 400
    ClientHeight = 300
    TStringGrid StringGrid1 {
        Left = 0
        Top = 0
        Width = 400
        Height = 300
        ColCount = 6
        RowCount = 8
        DefaultColWidth = 50
        DefaultRowHeight = 20
        FixedCols = 2
        FixedRows = 1
        GridLineWidth = 2
        Options = [goFixedVertLine, goVertLine, goEditing]
        ScrollBars = ssVertical
        BorderStyle = bsSingle
    }
}
)";

// Collects the areas the grid is asked to paint.
class PaintRecorder : public QObject
{
public:
    // Recording starts with the construction, so callers settle the screen first; otherwise paints
    // still pending from earlier steps would be counted. The recorder must be destroyed before the
    // widget goes away or simply be declared after it, as the tests do.
    explicit PaintRecorder(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }

    // The union of the areas, in the widget's own coordinates with the sunken edge included.
    // Callers shift it by minus clientOrigin before comparing it with cell areas.
    QRegion painted;
    // Lets a test wait until at least one paint has arrived, since update requests are carried out
    // later from the event loop.
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            // The exact region is kept, not its bounding rectangle: two cells far apart must not
            // count the cells between them as painted.
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        // False passes the event on, so the grid still paints itself while it is being watched.
        return false;
    }

private:
    // Not owned; compared with the watched object so that paint events of another object would not
    // be mixed in.
    QWidget *m_widget;
};

// What the style is told about a scroll bar that no button of the mouse holds.
QStyleOptionSlider styleOptionOf(const QScrollBar *bar)
{
    // Filled by hand because QScrollBar keeps its own initStyleOption protected. No sub-control is
    // marked active, which is what makes the arrows and the box look unpressed.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    // initFrom knows only the general widget state, so the orientation flag has to be added here;
    // styles choose the direction of the arrows and the trough by it.
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // The position decides where the box is drawn, while the value is what the bar has settled on.
    // The two can differ while the box is dragged, because tracking is off.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return option;
}

// The rectangles of a QRegion never overlap, so adding their areas counts no pixel twice. An empty
// region gives 0, which the repaint tests use to show that a difference of two regions is empty.
int regionArea(const QRegion &region)
{
    int area = 0;
    for (const QRect &rect : region)
        area += rect.width() * rect.height();
    return area;
}

using messagebox::answerNextMessageBox;
using messagebox::SeenBox;

} // namespace

// Qt Test runs the private slots in the order declared, and one with a _data partner once for each
// row. The tests make their windows anew, so cells, view and focus do not carry over; the
// Application object is shared, and a test that depends on its title sets it itself.
class GridWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowGridSettings();
    void descriptionSettings();
    void descriptionErrors_data();
    void descriptionErrors();
    void dialogKeysReachTheGrid();
    void keys_data();
    void keys();
    void otherKeysKeepTheFocus_data();
    void otherKeysKeepTheFocus();
    void wheelDoesNothing();
    void clicks_data();
    void clicks();
    void dragSelectsNothing();
    void scrollBarsShape_data();
    void scrollBarsShape();
    void scrollBarsLookAsTheStyleDrawsThem_data();
    void scrollBarsLookAsTheStyleDrawsThem();
    void squeezedGridMatchesAFullRepaint_data();
    void squeezedGridMatchesAFullRepaint();
    void scrollBarActions_data();
    void scrollBarActions();
    void scrollBoxDragMovesOnRelease();
    void pressedArrowLooksPressedOnlyUnderThePointer_data();
    void pressedArrowLooksPressedOnlyUnderThePointer();
    void scrollBarMenu_data();
    void scrollBarMenu();
    void resizePullsViewBack();
    void resizeLeavesCurrentCellOutOfView();
    void borderAndHeaders();
    void currentCellLook_data();
    void currentCellLook();
    void dataLinesAndRoomPastCells_data();
    void dataLinesAndRoomPastCells();
    void cellText_data();
    void cellText();
    void focusLookWhileAnotherWindowIsActive();
    void repaintsOnlyChangedCells_data();
    void repaintsOnlyChangedCells();
    void scrollRepaintsTheStrip_data();
    void scrollRepaintsTheStrip();
    void screenMatchesFullRepaint_data();
    void screenMatchesFullRepaint();
    void indexErrorIsShownAndChangesNothing();
};

// Ties the other tests to the program: they build their grids from storedSettings, and here the
// real main window is checked against the same numbers. If the window's description changes, this
// test fails before the pixel sums elsewhere become misleading.
void GridWidgetTest::mainWindowGridSettings()
{
    Application *app = Application::instance();
    app->setTitle(QStringLiteral("TABLI"));
    const std::unique_ptr<TForm1> form = freshMainWindow();
    TStringGrid *grid = form->StringGrid1;
    QVERIFY(grid);
    const GridSettings &settings = grid->settings();
    QCOMPARE(settings.ColCount, 32);
    QCOMPARE(settings.RowCount, 299);
    QCOMPARE(settings.DefaultColWidth, 75);
    QCOMPARE(settings.DefaultRowHeight, 16);
    QCOMPARE(settings.FixedCols, 1);
    QCOMPARE(settings.FixedRows, 1);
    QCOMPARE(settings.GridLineWidth, 1);
    QCOMPARE(settings.ScrollBars, GridScrollBars::ssBoth);
    QCOMPARE(settings.Options, storedSettings().Options);
    QCOMPARE(grid->borderStyle(), TStringGrid::BorderStyle::bsSingle);
    QVERIFY(grid->ctl3D());
    QVERIFY(form->controlInfo(grid)->wantsAllKeys);
    QCOMPARE(grid->focusPolicy(), Qt::StrongFocus);
    // With one fixed column and one fixed row the first data cell is (1, 1), which is both the
    // starting current cell and the first cell of the view.
    QCOMPARE(grid->currentCell(), QPoint(1, 1));
    QCOMPARE(grid->topLeftCell(), QPoint(1, 1));
    QCOMPARE(grid->font(), fonts::resolve(FontSpec()));
}

// The probe uses values that differ from the main window's, so a property that was ignored in
// favour of the stored settings would show up.
void GridWidgetTest::descriptionSettings()
{
    TGridProbe probe;
    probe.loadDescription(QStringLiteral("probe.layout"), probeDescription);
    TStringGrid *grid = probe.StringGrid1;
    QVERIFY(grid);
    QCOMPARE(grid->settings().ColCount, 6);
    QCOMPARE(grid->settings().RowCount, 8);
    QCOMPARE(grid->colWidths(3), 50);
    QCOMPARE(grid->rowHeights(3), 20);
    QCOMPARE(grid->settings().FixedCols, 2);
    QCOMPARE(grid->settings().GridLineWidth, 2);
    QCOMPARE(grid->settings().Options,
             GridOptions(GridOption::goFixedVertLine | GridOption::goVertLine | GridOption::goEditing));
    // The description permits a vertical bar, but 8 rows of 20 pixels take 160 of the 296
    // available. No bar appears, and the client area is the full 400 x 300 less 2 pixels of edge
    // on each side.
    QCOMPARE(grid->settings().ScrollBars, GridScrollBars::ssVertical);
    // Two fixed columns and one fixed row make (2, 1) the first data cell.
    QCOMPARE(grid->currentCell(), QPoint(2, 1));
    // Columns take 52 pixels each with their lines, and there is no row line: 6 columns need
    // 312 pixels, which fit, so no horizontal bar; the rows fit too.
    QCOMPARE(grid->clientRect(), QRect(2, 2, 396, 296));
    // Two fixed columns of 50 pixels, each with its 2-pixel line, end at 2 * 52 = 104. The options
    // name no horizontal line, so the row line has width 0 although GridLineWidth is 2.
    QCOMPARE(grid->AxisLayout(Axis::Horizontal).fixedEnd, 104);
    QCOMPARE(grid->AxisLayout(Axis::Vertical).lineWidth, 0);
}

// Each row damages one property of probeDescription and gives the full message, whose number is
// the line of that property in the text. The cases separate a wrong kind of value, an unknown
// name, a number out of range and an unknown property, because each has its own wording.
void GridWidgetTest::descriptionErrors_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unknown option") << QByteArray("goVertLine, goEditing") << QByteArray("goVertLine, goEdit")
                                    << "probe.layout:17: Unbekannte Gitteroption goEdit";
    QTest::newRow("options not a set") << QByteArray("[goFixedVertLine, goVertLine, goEditing]")
                                       << QByteArray("goEditing") << "probe.layout:17: Options erwartet eine Menge [..]";
    QTest::newRow("unknown scroll bars") << QByteArray("ssVertical") << QByteArray("ssSideways")
                                         << "probe.layout:18: ScrollBars kann nicht ssSideways sein";
    QTest::newRow("unknown border") << QByteArray("BorderStyle = bsSingle") << QByteArray("BorderStyle = bsDialog")
                                    << "probe.layout:19: BorderStyle kann nicht bsDialog sein";
    // ColCount is 6, so 6 fixed columns would leave no data column for the current cell.
    QTest::newRow("every column fixed") << QByteArray("FixedCols = 2") << QByteArray("FixedCols = 6")
                                        << "probe.layout:14: Ungültige Gittereinstellung FixedCols: 6";
    QTest::newRow("count as text") << QByteArray("ColCount = 6") << QByteArray("ColCount = \"6\"")
                                   << "probe.layout:10: ColCount erwartet eine Zahl";
    // 2147483648 is 2 to the power of 31, one more than a 32-bit int can hold, so the number must
    // be refused rather than wrap to a negative count.
    QTest::newRow("count beyond an int") << QByteArray("ColCount = 6") << QByteArray("ColCount = 2147483648")
                                         << "probe.layout:10: ColCount liegt außerhalb des zulässigen Bereichs";
    QTest::newRow("border as text") << QByteArray("BorderStyle = bsSingle") << QByteArray("BorderStyle = \"bsSingle\"")
                                    << "probe.layout:19: BorderStyle erwartet einen Namen";
    QTest::newRow("unknown property") << QByteArray("GridLineWidth = 2") << QByteArray("GridLines = 2")
                                      << "probe.layout:16: TStringGrid hat keine Eigenschaft GridLines";
}

void GridWidgetTest::descriptionErrors()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, expected);
    // If the text to replace were missing, replace would change nothing and the unbroken
    // description would load. This check makes an outdated row fail for its real reason.
    QVERIFY(probeDescription.contains(from));
    // The replacement is made in a copy, because QByteArray::replace changes the array it is
    // called on and the next rows need the original text.
    const std::optional<QString> error = layoutErrorOf<TGridProbe>(QByteArray(probeDescription).replace(from, to));
    // An empty optional means loading raised no layout error; it must be caught here, before the
    // value is read below.
    QVERIFY2(error, "the broken description was accepted");
    QCOMPARE(*error, expected);
}

// In the main window the dialog keys belong to the grid: the arrows move the current cell, not
// the focus, and Enter, Esc and Tab do nothing.
void GridWidgetTest::dialogKeysReachTheGrid()
{
    // Uses the real form rather than GridWindow, because whether the dialog keys reach the grid
    // also depends on the window round it.
    const std::unique_ptr<TForm1> form = freshMainWindow();
    TStringGrid *grid = form->StringGrid1;
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The test never sets the focus itself, so this also checks that the form gives it to the grid
    // once it is active.
    QTRY_VERIFY(grid->hasFocus());
    // From (1, 1), Down and Right lead to (2, 2), the three keys in between change nothing and the
    // last Right leads to (3, 2). An arrow or Tab that moved the focus would send the later
    // strokes to another control, and the cell would fall short.
    pressKeys(QStringLiteral("Down Right Tab Esc Backtab Right"));
    QCOMPARE(grid->currentCell(), QPoint(3, 2));
    QVERIFY(grid->hasFocus());
    form->hide();
}

// The client area shows 9 whole data columns (76 + 9 * 76 = 760 of 768 pixels) and 27 whole rows
// (17 + 27 * 17 = 476 of 485). The view can therefore start no later than column 31 - 9 + 1 = 23
// and row 298 - 27 + 1 = 272, the limits in the rows that go to an end.
void GridWidgetTest::keys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("current");
    // The anchor is the fixed corner of the selection. It follows the current cell on a plain move
    // and stays behind when Shift stretches the selection.
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("topLeft");

    QTest::newRow("nothing") << "" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Down") << "Down" << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 1);
    QTest::newRow("Up in row 1") << "Up" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Left in column 1") << "Left" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("Shift+Down three times") << "Shift+Down*3" << QPoint(1, 4) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("stretch, then Right") << "Shift+Down*3 Right" << QPoint(2, 4) << QPoint(2, 4) << QPoint(1, 1);
    QTest::newRow("Alt changes nothing") << "Alt+Down Alt+Right" << QPoint(2, 2) << QPoint(2, 2) << QPoint(1, 1);
    QTest::newRow("Shift+Alt stretches") << "Shift+Alt+Right" << QPoint(2, 1) << QPoint(1, 1) << QPoint(1, 1);
    // Ctrl with an arrow moves the view alone: it starts at row 3 while the current cell stays in
    // row 1, out of view.
    QTest::newRow("Ctrl+Down twice") << "Ctrl+Down*2" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 3);
    // The current cell goes from row 1 to row 2 and the view, which stood at row 3, comes back
    // just far enough to show it.
    QTest::newRow("Ctrl+Down twice, then Down") << "Ctrl+Down*2 Down" << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 2);
    // A page is one row less than the 27 that are wholly visible, so the last row seen becomes the
    // first: 1 + 26 = 27.
    QTest::newRow("PgDn") << "PgDn" << QPoint(1, 27) << QPoint(1, 27) << QPoint(1, 27);
    // Sideways a page is 8 of the 9 whole columns, hence 1 + 8 = 9.
    QTest::newRow("Ctrl+Right") << "Ctrl+Right" << QPoint(9, 1) << QPoint(9, 1) << QPoint(9, 1);
    // The column goes 9, 17, 25 and then stops at 31 instead of 33, while the view stops at 23.
    QTest::newRow("Ctrl+Right to the end") << "Ctrl+Right*4" << QPoint(31, 1) << QPoint(31, 1) << QPoint(23, 1);
    QTest::newRow("Ctrl+End") << "Ctrl+End" << QPoint(31, 298) << QPoint(31, 298) << QPoint(23, 272);
    QTest::newRow("Ctrl+End, Ctrl+Home") << "Ctrl+End Ctrl+Home" << QPoint(1, 1) << QPoint(1, 1) << QPoint(1, 1);
    QTest::newRow("End, Down at the bottom")
        << "Ctrl+End Down Right" << QPoint(31, 298) << QPoint(31, 298) << QPoint(23, 272);
    // Goes to the last wholly visible row, 27, so the view need not move; row 28 is cut at the
    // bottom and does not count.
    QTest::newRow("Ctrl+PgDn") << "Ctrl+PgDn" << QPoint(1, 27) << QPoint(1, 27) << QPoint(1, 1);
    // The anchor stays in column 1 while the current cell jumps to column 31, so the selection
    // covers the whole row and the view follows the current cell.
    QTest::newRow("Shift+End") << "Down Shift+End" << QPoint(31, 2) << QPoint(1, 2) << QPoint(23, 1);
    QTest::newRow("keys that do nothing")
        << "Down Tab Backtab Esc Del Ins Ctrl+A Ctrl+X F2 Enter" << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 1);
}

void GridWidgetTest::keys()
{
    QFETCH(QString, keys);
    GridWindow w;
    // pressKeys sends to whatever has the focus and throws when nothing has it, so the window must
    // be active and the grid focused first.
    QVERIFY(w.showActive());
    pressKeys(keys);
    // Gives events posted by the key handling a turn before the state is read.
    QTest::qWait(0);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, topLeft);
    QVERIFY2(w.grid->currentCell() == current,
             qPrintable(QStringLiteral("current %1").arg(describe(w.grid->currentCell()))));
    // Checked apart from the current cell, because a stretched and a plain move end in the same
    // current cell and differ only here.
    QVERIFY2(w.grid->anchor() == anchor, qPrintable(QStringLiteral("anchor %1").arg(describe(w.grid->anchor()))));
    QVERIFY2(w.grid->topLeftCell() == topLeft,
             qPrintable(QStringLiteral("top-left %1").arg(describe(w.grid->topLeftCell()))));
    QVERIFY(w.grid->hasFocus());
}

// Tab and Shift+Tab would move on to the other control in the window; the grid keeps them.
void GridWidgetTest::otherKeysKeepTheFocus_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("Shift+Tab") << "Shift+Tab";
    QTest::newRow("Ctrl+Tab") << "Ctrl+Tab";
    QTest::newRow("Esc") << "Esc";
}

void GridWidgetTest::otherKeysKeepTheFocus()
{
    QFETCH(QString, keys);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(keys);
    // Both sides are checked: the grid keeps the focus and the button, the only other control that
    // could take it, has not received it.
    QVERIFY(w.grid->hasFocus());
    QVERIFY(!w.other->hasFocus());
    QCOMPARE(w.grid->currentCell(), QPoint(1, 1));
}

void GridWidgetTest::wheelDoesNothing()
{
    GridWindow w;
    QVERIFY(w.showActive());
    auto wheel = [](QWidget *target, QPoint at, int delta) {
        // The turn is given as an angle, 120 being one notch of a usual wheel; the pixel delta
        // stays empty, as with a mouse that reports none.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // One notch each way and three at once. At the first row only the downward turns could move
    // the view, so a single upward turn would prove nothing.
    for (int delta : {-120, 120, -360}) {
        // The event is sent to the grid and to both bars, since QScrollBar on its own reacts to
        // the wheel.
        wheel(w.grid, QPoint(200, 200), delta);
        wheel(w.grid->scrollBar(Axis::Vertical), QPoint(8, 100), delta);
        wheel(w.grid->scrollBar(Axis::Horizontal), QPoint(100, 8), delta);
    }
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
    QCOMPARE(w.grid->currentCell(), QPoint(1, 1));
    // The bars are checked as well as the view: a bar could have moved its box without the grid
    // following.
    QCOMPARE(w.grid->scrollBar(Axis::Vertical)->value(), 0);
    QCOMPARE(w.grid->scrollBar(Axis::Horizontal)->value(), 0);
}

void GridWidgetTest::clicks_data()
{
    QTest::addColumn<QString>("keysBefore");
    QTest::addColumn<QPoint>("at"); // in the grid's own coordinates
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("topLeft");

    // The points are in the grid's coordinates, so the 2-pixel edge is added to the client pixels
    // given by cellOrigin.
    const QPoint edge(2, 2);
    // 2 + 228 + 10 and 2 + 34 + 10, so (240, 46), well inside cell (3, 2) and away from its lines.
    const QPoint cell32 = edge + cellOrigin(3, 2) + QPoint(10, 10);
    const Qt::KeyboardModifiers none;
    QTest::newRow("left on a data cell") << "" << cell32 << Qt::LeftButton << none << QPoint(3, 2) << QPoint(3, 2)
                                         << QPoint(1, 1);
    // Offset (75, 16) is where the column line and the row line of the cell cross. A line belongs
    // to the cell on its left or above, so this is still (3, 2), one pixel before the next cell.
    QTest::newRow("on the cell's own line") << "" << edge + cellOrigin(3, 2) + QPoint(75, 16) << Qt::LeftButton << none
                                            << QPoint(3, 2) << QPoint(3, 2) << QPoint(1, 1);
    QTest::newRow("Shift does not stretch") << "" << cell32 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                            << QPoint(3, 2) << QPoint(3, 2) << QPoint(1, 1);
    QTest::newRow("collapses a selection")
        << "Shift+Down*2" << cell32 << Qt::LeftButton << none << QPoint(3, 2) << QPoint(3, 2) << QPoint(1, 1);
    // Column 10 starts at 760 and only 8 of its pixels are in view. Clicking it makes it current
    // and moves the view on by one column, so that it is wholly shown.
    QTest::newRow("partly shown column 10") << "" << edge + cellOrigin(10, 1) + QPoint(4, 4) << Qt::LeftButton << none
                                            << QPoint(10, 1) << QPoint(10, 1) << QPoint(2, 1);
    // Row 28 starts at 476 with 9 pixels in view, and the view moves down one row in the same way.
    QTest::newRow("partly shown row 28") << "" << edge + cellOrigin(1, 28) + QPoint(4, 4) << Qt::LeftButton << none
                                         << QPoint(1, 28) << QPoint(1, 28) << QPoint(1, 2);
    QTest::newRow("header row") << "" << edge + QPoint(200, 8) << Qt::LeftButton << none << QPoint(1, 1) << QPoint(1, 1)
                                << QPoint(1, 1);
    // Down first moves the current cell to row 2, so a click that wrongly sent it back to the
    // first data cell would be noticed.
    QTest::newRow("header column") << "Down" << edge + QPoint(30, 100) << Qt::LeftButton << none << QPoint(1, 2)
                                   << QPoint(1, 2) << QPoint(1, 1);
    QTest::newRow("corner cell") << "" << edge + QPoint(10, 8) << Qt::LeftButton << none << QPoint(1, 1) << QPoint(1, 1)
                                 << QPoint(1, 1);
    QTest::newRow("right button") << "" << cell32 << Qt::RightButton << none << QPoint(1, 1) << QPoint(1, 1)
                                  << QPoint(1, 1);
    QTest::newRow("middle button") << "" << cell32 << Qt::MiddleButton << none << QPoint(1, 1) << QPoint(1, 1)
                                   << QPoint(1, 1);
    // Current cell (2, 1) with anchor (1, 1) is the stretched selection; a right click must not
    // collapse it.
    QTest::newRow("right button keeps a selection")
        << "Shift+Right" << cell32 << Qt::RightButton << none << QPoint(2, 1) << QPoint(1, 1) << QPoint(1, 1);
    // At the far end all remaining columns and rows fit, with room past them.
    QTest::newRow("past the last column") << "Ctrl+End" << edge + QPoint(764, 100) << Qt::LeftButton << none
                                          << QPoint(31, 298) << QPoint(31, 298) << QPoint(23, 272);
    // With the view at its end the last row's line is at client pixel 475, so the click at 480
    // lies between the last row and the client edge at 485. There is no cell there to choose.
    QTest::newRow("past the last row") << "Ctrl+End" << edge + QPoint(200, 480) << Qt::LeftButton << none
                                       << QPoint(31, 298) << QPoint(31, 298) << QPoint(23, 272);
    // x = 1 is in the left edge, outside the client area, although y = 100 is level with data
    // rows.
    QTest::newRow("on the sunken edge") << "" << QPoint(1, 100) << Qt::LeftButton << none << QPoint(1, 1)
                                        << QPoint(1, 1) << QPoint(1, 1);
    // Rows go on below the client area; the edge there is not one of them.
    QTest::newRow("on the edge below the rows")
        << "Ctrl+Right" << QPoint(300, 504) << Qt::LeftButton << none << QPoint(9, 1) << QPoint(9, 1) << QPoint(9, 1);
    // Grid pixel (778, 495) is in the 16 x 16 square where the two bars would meet; neither bar
    // nor any cell owns it.
    QTest::newRow("between the bars") << "" << edge + QPoint(768 + 8, 485 + 8) << Qt::LeftButton << none << QPoint(1, 1)
                                      << QPoint(1, 1) << QPoint(1, 1);
}

void GridWidgetTest::clicks()
{
    QFETCH(QString, keysBefore);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(keysBefore);
    // The click goes through the window, so the pointer position decides which widget receives it,
    // as it would for a user.
    click(w.grid, at, button, modifiers);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, topLeft);
    QVERIFY2(w.grid->currentCell() == current,
             qPrintable(QStringLiteral("current %1").arg(describe(w.grid->currentCell()))));
    QVERIFY2(w.grid->anchor() == anchor, qPrintable(QStringLiteral("anchor %1").arg(describe(w.grid->anchor()))));
    QVERIFY2(w.grid->topLeftCell() == topLeft,
             qPrintable(QStringLiteral("top-left %1").arg(describe(w.grid->topLeftCell()))));
}

void GridWidgetTest::dragSelectsNothing()
{
    GridWindow w;
    QVERIFY(w.showActive());
    // Starts at client pixel (157, 39), 5 pixels into cell (2, 2).
    const QPoint from = w.grid->clientOrigin() + cellOrigin(2, 2) + QPoint(5, 5);
    press(w.grid, from);
    for (int step = 1; step <= 6; ++step)
        move(w.grid, from + QPoint(60 * step, 40 * step));
    // The pointer ends at client pixel (517, 279), over cell (6, 16). If dragging selected, the
    // selection would reach that far.
    release(w.grid, from + QPoint(360, 240));
    QCOMPARE(w.grid->currentCell(), QPoint(2, 2));
    // The rectangle counts cells, not pixels: column 2, row 2, one by one.
    QCOMPARE(w.grid->selection(), QRect(2, 2, 1, 1));
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
}

void GridWidgetTest::scrollBarsShape_data()
{
    QTest::addColumn<QSize>("gridSize");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QRect>("client");

    QTest::newRow("stored size") << QSize(788, 505) << true << true << QRect(2, 2, 768, 485);
    // All 32 columns need 2432 pixels and all 299 rows 5083.
    QTest::newRow("all columns fit") << QSize(2452, 505) << false << true << QRect(2, 2, 2432, 501);
    // The height is 5083 for the rows plus 4 for the edge and 16 for the horizontal bar, which is
    // needed because 784 pixels cannot hold the columns. One pixel less would bring the vertical
    // bar too.
    QTest::newRow("all rows fit") << QSize(788, 5103) << true << false << QRect(2, 2, 784, 5083);
    // 2432 + 4 by 5083 + 4: an exact fit must count as fitting, with no bar on either side.
    QTest::newRow("everything fits") << QSize(2436, 5087) << false << false << QRect(2, 2, 2432, 5083);
    // The vertical bar's room makes the columns no longer fit.
    QTest::newRow("a bar brings the other") << QSize(2436, 600) << true << true << QRect(2, 2, 2416, 580);
}

void GridWidgetTest::scrollBarsShape()
{
    QFETCH(QSize, gridSize);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QFETCH(QRect, client);
    GridWindow w(storedSettings(), gridSize);
    w.window->show();
    // Being exposed is enough here; the test presses no keys, so the window need not become
    // active.
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    QCOMPARE(w.grid->clientRect(), client);
    QScrollBar *h = w.grid->scrollBar(Axis::Horizontal);
    QScrollBar *v = w.grid->scrollBar(Axis::Vertical);
    QCOMPARE(h->isVisible(), horizontal);
    QCOMPARE(v->isVisible(), vertical);
    for (QScrollBar *bar : {h, v}) {
        QCOMPARE(bar->minimum(), 0);
        // The range is fixed whatever the number of columns or rows, so the grid converts between
        // 0..127 and the first cell of the view.
        QCOMPARE(bar->maximum(), 127);
        QCOMPARE(bar->value(), 0);
        // Without tracking the value changes when the box is let go, not while it moves;
        // scrollBoxDragMovesOnRelease depends on this.
        QVERIFY(!bar->hasTracking());
        // A click on a bar must leave the keyboard focus with the grid.
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    }
    if (horizontal)
        QCOMPARE(h->geometry(), QRect(client.left(), client.bottom() + 1, client.width(), 16));
    if (vertical) {
        QCOMPARE(v->geometry(), QRect(client.right() + 1, client.top(), 16, client.height()));
        // The box is square, as wide as the bar, whatever the range.
        const QStyleOptionSlider option = styleOptionOf(v);
        // Asks the style for the box as it would really be drawn, which includes any say the bar
        // or its style has in the box's length.
        const QRect box = v->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, v);
        QCOMPARE(box.size(), QSize(16, 16));
    }
}

void GridWidgetTest::scrollBarsLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("boxes at the start") << QPoint(1, 1) << true;
    QTest::newRow("boxes in the middle") << QPoint(12, 140) << true;
    // (23, 272) is the last possible start of the view, so both boxes touch the far arrows.
    QTest::newRow("boxes at the end") << QPoint(23, 272) << true;
    QTest::newRow("disabled, as while a dialog is open") << QPoint(12, 140) << false;
}

// The bars draw their trough and box from pictures the style drew once; what shows must be
// what the style draws for the whole bar.
void GridWidgetTest::scrollBarsLookAsTheStyleDrawsThem()
{
    QFETCH(QPoint, topLeft);
    QFETCH(bool, enabled);
    GridWindow w;
    QVERIFY(w.showActive());
    // Moves the view without keys, so that each bar is at the place the row names: row 140 gives
    // 127 * 139 / 271 = 65.1, position 65 of 127.
    w.grid->SetTopLeftCell(topLeft.x(), topLeft.y());
    w.grid->setEnabled(enabled);
    settle();
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        QScrollBar *bar = w.grid->scrollBar(axis);
        QStyleOptionSlider option = styleOptionOf(bar);
        // Asks for arrows, trough and box together, so the style draws the whole bar in one go.
        option.subControls = QStyle::SC_All;
        QImage expected(bar->size(), QImage::Format_RGB32);
        // A colour the bar does not use: if the style left a pixel of the expected picture
        // unpainted, the comparison would fail there instead of passing by chance.
        expected.fill(Qt::red);
        {
            // The painter lives in its own block because it must have finished before the picture
            // is compared.
            QPainter painter(&expected);
            bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
        }
        // Both pictures are brought to the same format without transparency, so equal colours also
        // compare as equal pixels.
        const QImage shown = onScreen(bar).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), expected.size());
        if (const std::optional<QPoint> at = firstDifference(shown, expected))
            QFAIL(qPrintable(
                QStringLiteral("%1 bar: pixel %2 is %3, the style draws %4")
                    .arg(axis == Axis::Horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"),
                         describe(*at), describe(shown.pixelColor(*at)), describe(expected.pixelColor(*at)))));
    }
}

// For example height 24 less 4 for the edge and 16 for the other bar leaves a bar of 4 pixels, and
// height 52 leaves 32, exactly two arrows of 16.
void GridWidgetTest::squeezedGridMatchesAFullRepaint_data()
{
    QTest::addColumn<QSize>("gridSize");
    // A bar's length is the grid's less its border (2 pixels a side) and the other bar (16);
    // its two arrows take 32 pixels.
    QTest::newRow("vertical bar 4 pixels long") << QSize(788, 24);
    // An odd length cannot be shared equally by the two arrows, so one pixel has to go to one of
    // them or to neither.
    QTest::newRow("vertical bar 5 pixels long") << QSize(788, 25);
    QTest::newRow("vertical bar 6 pixels long") << QSize(788, 26);
    QTest::newRow("vertical bar 20 pixels long") << QSize(788, 40);
    QTest::newRow("vertical bar one pixel short of its two arrows") << QSize(788, 51);
    QTest::newRow("vertical bar as long as its two arrows") << QSize(788, 52);
    // Leaves 34 pixels: a 2-pixel trough, in which the 16-pixel box does not fit.
    QTest::newRow("vertical bar 2 pixels longer than its arrows") << QSize(788, 54);
    // Both lengths are 45 - 4 - 16 = 25 pixels, so the arrows overlap in both directions at once.
    QTest::newRow("both bars shorter than their arrows") << QSize(45, 45);
    QTest::newRow("grid 2 pixels high, all border") << QSize(788, 2);
    QTest::newRow("grid 3 pixels wide, all border") << QSize(3, 300);
}

// A window made very small squeezes the grid: a bar shorter than its two arrows has no room
// for the box and the arrows share its length, and a grid smaller than its border is only
// border. Resizing the grid to that from a view at the end moves the view back, and the box
// with it; what the screen shows must still be what drawing the grid anew gives, then and
// after the view moves again by keys and by the arrows.
void GridWidgetTest::squeezedGridMatchesAFullRepaint()
{
    QFETCH(QSize, gridSize);
    GridWindow w;
    QVERIFY(w.showActive());
    for (const QString &step :
         {QStringLiteral("Ctrl+End"), QStringLiteral("resize"), QStringLiteral("Ctrl+Home"), QStringLiteral("Ctrl+End"),
          QStringLiteral("back arrow"), QStringLiteral("forward arrow")}) {
        QScrollBar *vertical = w.grid->scrollBar(Axis::Vertical);
        if (step == QStringLiteral("resize")) {
            // Only the grid shrinks; the window keeps its size, so the comparison still has a
            // normal window to read the screen from.
            w.grid->resize(gridSize);
        } else if (step.endsWith(QStringLiteral("arrow"))) {
            // A grid that is all border leaves the bar no height, so there is no arrow to click
            // and the step is passed over.
            if (vertical->height() <= 0)
                continue;
            // The first and the last pixel belong to the arrows however short the bar is, so the
            // same two points work for each size.
            click(vertical, QPoint(8, step.startsWith(QStringLiteral("back")) ? 0 : vertical->height() - 1));
        } else {
            pressKeys(step);
        }
        // Pending repaints must have reached the screen before it is read, or a late update would
        // look like a wrong pixel.
        settle();
        // Compared after each step and not just at the end, because a later full repaint could
        // hide a pixel that was wrong for a while.
        if (const QString difference = screenpixels::screenAgainstFullRepaint(w.grid); !difference.isEmpty())
            QFAIL(qPrintable(QStringLiteral("after %1 (vertical bar %2 x %3): %4")
                                 .arg(step)
                                 .arg(vertical->width())
                                 .arg(vertical->height())
                                 .arg(difference)));
    }
}

void GridWidgetTest::scrollBarActions_data()
{
    QTest::addColumn<QString>("keysBefore");
    QTest::addColumn<Axis>("axis");
    QTest::addColumn<int>("action");
    QTest::addColumn<QPoint>("topLeft");
    // The bar's place is 127 * (first - 1) / (last first - 1), to the nearest whole number, where
    // the last first is 272 for rows and 23 for columns.
    QTest::addColumn<int>("position");

    using S = QAbstractSlider;
    // One row down is 127 * 1 / 271 = 0.47, so the view moves while the box stays at 0.
    QTest::newRow("line down") << "" << Axis::Vertical << int(S::SliderSingleStepAdd) << QPoint(1, 2) << 0;
    QTest::newRow("line up at the top") << "" << Axis::Vertical << int(S::SliderSingleStepSub) << QPoint(1, 1) << 0;
    // One column is 127 * 1 / 22 = 5.77, which rounds to 6.
    QTest::newRow("line right") << "" << Axis::Horizontal << int(S::SliderSingleStepAdd) << QPoint(2, 1) << 6;
    // The view moves by 26 rows: 127 * 26 / 271 = 12.18, position 12.
    QTest::newRow("page down") << "" << Axis::Vertical << int(S::SliderPageStepAdd) << QPoint(1, 27) << 12;
    QTest::newRow("page right") << "" << Axis::Horizontal << int(S::SliderPageStepAdd) << QPoint(9, 1) << 46;
    // Two pages down start the view at row 53, and one page back is 53 - 26 = 27.
    QTest::newRow("page up") << "PgDn PgDn" << Axis::Vertical << int(S::SliderPageStepSub) << QPoint(1, 27) << 12;
    QTest::newRow("page left") << "Ctrl+Right*2" << Axis::Horizontal << int(S::SliderPageStepSub) << QPoint(9, 1) << 46;
    QTest::newRow("to the end") << "" << Axis::Vertical << int(S::SliderToMaximum) << QPoint(1, 272) << 127;
    QTest::newRow("to the right edge") << "" << Axis::Horizontal << int(S::SliderToMaximum) << QPoint(23, 1) << 127;
    // From the far corner only the rows go back; column 23 must stay, since the vertical bar has
    // no say over columns.
    QTest::newRow("to the start") << "Ctrl+End" << Axis::Vertical << int(S::SliderToMinimum) << QPoint(23, 1) << 0;
}

// The bars' actions as the arrow buttons, the trough and the menu trigger them; none moves the
// current cell.
void GridWidgetTest::scrollBarActions()
{
    QFETCH(QString, keysBefore);
    QFETCH(Axis, axis);
    QFETCH(int, action);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(keysBefore);
    // Read after the preparing keys, which do move the current cell, so that only the effect of
    // the bar's action is measured.
    const QPoint currentBefore = w.grid->currentCell();
    QScrollBar *bar = w.grid->scrollBar(axis);
    // Runs synchronously, so the view and the bar can be checked straight away.
    bar->triggerAction(QAbstractSlider::SliderAction(action));
    QFETCH(QPoint, topLeft);
    QFETCH(int, position);
    QVERIFY2(w.grid->topLeftCell() == topLeft, qPrintable(describe(w.grid->topLeftCell())));
    QCOMPARE(bar->value(), position);
    // Value and slider position are checked separately, because with tracking off a bar can show
    // its box in one place and hold another value.
    QCOMPARE(bar->sliderPosition(), position);
    QCOMPARE(w.grid->currentCell(), currentBefore);
}

// Clicks on a real bar: its arrow and trough; and the box dragged, which moves the view only
// when it is let go.
void GridWidgetTest::scrollBoxDragMovesOnRelease()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QScrollBar *bar = w.grid->scrollBar(Axis::Vertical);
    // 8 pixels above the lower end is the middle of the 16-pixel down arrow.
    click(bar, QPoint(8, bar->height() - 8));
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 2));
    // The box is still at 0 after one row, so the middle of the bar is trough below it, and the
    // click moves the view a page: 2 + 26 = 28.
    click(bar, QPoint(8, bar->height() / 2));
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 28));

    // The box now sits at 127 * 27 / 271 = 12.65, so 13: 16 + 13 * 437 / 127 pixels down.
    QCOMPARE(bar->value(), 13);
    // Arrow, rounded offset in the trough, half the box. With the height 485 the free way is 485 -
    // 48 = 437 pixels, the 48 being two arrows and the box; 63 rounds to the nearest pixel. This
    // gives 16 + 45 + 8 = 69.
    const int boxCentre = 16 + (13 * (bar->height() - 48) + 63) / 127 + 8;
    press(bar, QPoint(8, boxCentre));
    // Shows that the press caught the box and not the trough; a press in the trough would page the
    // view and spoil the rest.
    QVERIFY(bar->isSliderDown());
    for (int dy = 20; dy <= 200; dy += 20) {
        move(bar, QPoint(8, boxCentre + dy));
        // Checked at each stop, since the view must hold still throughout the drag and not just at
        // its end.
        QCOMPARE(w.grid->topLeftCell(), QPoint(1, 28));
    }
    // Taken from the bar before the release, because the release sets the box to the place of the
    // row it rounds to.
    const int released = bar->sliderPosition();
    // 200 pixels are about 58 of the 127 positions, so 13 grows to about 71. The bound makes sure
    // that the box really followed the pointer.
    QVERIFY2(released > 60, qPrintable(QString::number(released)));
    release(bar, QPoint(8, boxCentre + 200));
    // 1 + position * 271 / 127, to the nearest row.
    const int expected = 1 + (2 * released * 271 + 127) / (2 * 127);
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, expected));
    // The same rounding the other way, from the row back to the box. There are 271 steps of rows
    // for 127 positions, so several rows share a position.
    QCOMPARE(bar->value(), (2 * 127 * (expected - 1) + 271) / (2 * 271));
    QCOMPARE(w.grid->currentCell(), QPoint(1, 1));
}

void GridWidgetTest::scrollBarMenu_data()
{
    QTest::addColumn<int>("entry");  // among the menu's entries that are not separators
    // 0 can serve as a marker because row 0 is the fixed header and never the first row of the
    // view.
    QTest::addColumn<int>("topRow"); // 0: about half way, wherever "scroll here" lands
    QTest::newRow("scroll here") << 0 << 0;
    QTest::newRow("top") << 1 << 1;
    QTest::newRow("bottom") << 2 << 272;
    // The test starts from row 53, so the pages lead to 53 - 26 = 27 and 53 + 26 = 79, and the
    // single steps to 52 and 54.
    QTest::newRow("page up") << 3 << 27;
    QTest::newRow("page down") << 4 << 79;
    QTest::newRow("scroll up") << 5 << 52;
    QTest::newRow("scroll down") << 6 << 54;
}

// The bar's own context menu, in German. It opens over the middle of the trough, from a view
// two pages down.
void GridWidgetTest::scrollBarMenu()
{
    QFETCH(int, entry);
    QFETCH(int, topRow);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("PgDn*2"));
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 53));
    QScrollBar *bar = w.grid->scrollBar(Axis::Vertical);
    QAction *chosen = nullptr;
    QStringList texts;
    // Queued before the menu is opened: the menu runs its own event loop, so the sendEvent below
    // does not return until an entry is chosen, and this code runs inside that loop.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without a menu the pointer chosen stays null and the check after sendEvent reports it.
        if (!menu)
            return;
        QList<QAction *> entries;
        for (QAction *action : menu->actions()) {
            // Separators are left out, so the numbers in the data do not depend on how the menu is
            // grouped.
            if (!action->isSeparator())
                entries.append(action);
        }
        for (QAction *action : entries)
            texts.append(action->text());
        if (entry < entries.size()) {
            chosen = entries.at(entry);
            // Highlighting the entry and pressing Return chooses it as the keyboard would and
            // closes the menu, which lets the blocked sendEvent return.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    // At row 53 the box is at position 24, which covers about pixels 99 to 114, so the middle at
    // 242 is free trough below it.
    const QPoint middle(8, bar->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, bar->mapToGlobal(middle));
    QApplication::sendEvent(bar, &event);
    // Fails if no menu opened or if it has fewer entries than the row asks for.
    QVERIFY(chosen);
    QCOMPARE(texts.value(0), QStringLiteral("Hierher scrollen"));
    const int top = w.grid->topLeftCell().y();
    if (topRow == 0)
        QVERIFY2(top > 120 && top < 150, qPrintable(QString::number(top)));
    else
        QVERIFY2(top == topRow, qPrintable(QStringLiteral("top row %1 after %2").arg(top).arg(chosen->text())));
    QCOMPARE(w.grid->topLeftCell().x(), 1);
    // Whatever entry was chosen, the box must sit at the rounded place of the new first row; for
    // row 27 that is (254 * 26 + 271) / 542 = 12.
    QCOMPARE(bar->value(), (2 * 127 * (top - 1) + 271) / (2 * 271));
    // Row 53 is where the two PgDn strokes put the current cell; the menu moves the view alone.
    QCOMPARE(w.grid->currentCell(), QPoint(1, 53));
}

void GridWidgetTest::resizePullsViewBack()
{
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("Ctrl+End"));
    // The view stands at its last start, the one place where extra room forces it to move.
    QCOMPARE(w.grid->topLeftCell(), QPoint(23, 272));
    // Two more columns' and rows' worth of room.
    w.window->resize(788 + 152, 505 + 34 + 30);
    // The client area grows to 920 x 519, which holds 11 whole data columns and 29 whole rows. The
    // last starts become 31 - 11 + 1 = 21 and 298 - 29 + 1 = 270, and the view goes there rather
    // than show blank room where cells could be.
    w.grid->resize(788 + 152, 505 + 34);
    QCOMPARE(w.grid->topLeftCell(), QPoint(21, 270));
    QCOMPARE(w.grid->AxisLayout(Axis::Horizontal).maximumFirst, 21);
    // The view is still at its last start, so the box stays at the far end although the column
    // number fell.
    QCOMPARE(w.grid->scrollBar(Axis::Horizontal)->value(), 127);
    QCOMPARE(w.grid->currentCell(), QPoint(31, 298));
}

void GridWidgetTest::resizeLeavesCurrentCellOutOfView()
{
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("Right*8"));
    QCOMPARE(w.grid->currentCell(), QPoint(9, 1));
    // The client area is now 400 - 4 - 16 = 380 pixels wide, and column 9 starts at 684. Resizing
    // does not scroll after the current cell.
    w.grid->resize(400, 300);
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
    // An empty area is how the grid reports a cell that is out of view.
    QVERIFY(w.grid->CellArea(9, 1).isEmpty());
    // Growing back must not move the view either: column 9 ends at 760 and is wholly shown again
    // from column 1.
    w.grid->resize(788, 505);
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
}

void GridWidgetTest::borderAndHeaders()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const QImage p = w.picture();
    struct Expected
    {
        const char *what;
        QPoint at; // in the grid's own coordinates
        QColor colour;
    };
    // The edge is two pixels deep on each side, hence the outer and inner entries. A header cell's
    // raised edge runs round its visible part: column 10 is cut at the client edge, yet its right
    // edge is drawn at the last client pixel, 767.
    const Expected rows[] = {
        {"edge, outer top", {300, 0}, grey},
        {"edge, outer left", {0, 300}, grey},
        {"edge, inner top", {300, 1}, black},
        {"edge, inner left", {1, 300}, black},
        {"edge, outer bottom", {300, 504}, white},
        {"edge, outer right", {787, 300}, white},
        {"edge, inner bottom", {300, 503}, silver},
        {"edge, inner right", {786, 300}, silver},
        {"corner between the bars", {2 + 768 + 8, 2 + 485 + 8}, silver},
        // In client pixels plus the edge: the header column's line at x 75, the header row's at y 16.
        {"corner cell's line", {2 + 75, 2 + 8}, black},
        {"header column line", {2 + 75, 2 + 100}, black},
        {"header row line", {2 + 300, 2 + 16}, black},
        {"column line in the header row", {2 + 151, 2 + 8}, black},
        {"row line in the header column", {2 + 30, 2 + 33}, black},
        {"raised edge, top", {2 + 100, 2 + 0}, white},
        {"raised edge, left", {2 + 76, 2 + 8}, white},
        {"raised edge, bottom", {2 + 100, 2 + 15}, grey},
        {"raised edge, right", {2 + 150, 2 + 8}, grey},
        {"header face", {2 + 100, 2 + 8}, silver},
        {"header column face", {2 + 30, 2 + 25}, silver},
        {"header column edge, left", {2 + 0, 2 + 25}, white},
        {"header column edge, bottom", {2 + 30, 2 + 32}, grey},
        {"cut header cell's edge at the client edge", {2 + 767, 2 + 8}, grey},
        {"blank data cell", {2 + 200, 2 + 100}, white},
    };
    // The row's name is part of the message, since one picture serves for the whole table and a
    // line of code would not tell which pixel was wrong.
    for (const Expected &row : rows) {
        const QColor seen = p.pixelColor(row.at);
        QVERIFY2(seen == row.colour,
                 qPrintable(QStringLiteral("%1 at %2: %3 instead of %4")
                                .arg(row.what, describe(row.at), describe(seen), describe(row.colour))));
    }
}

void GridWidgetTest::currentCellLook_data()
{
    QTest::addColumn<bool>("gridActive");
    QTest::addColumn<bool>("drawFocusSelected");
    QTest::addColumn<QColor>("face");
    // Equal to the face where no focus rectangle is expected, so that the same outline check
    // proves its absence.
    QTest::addColumn<QColor>("dot"); // a pixel of the focus rectangle

    QTest::newRow("focused") << true << true << navy << navyDot;
    // The current cell stays navy without the focus, but loses its dots.
    QTest::newRow("another control active") << false << true << navy << navy;
    // The dots are the inverted face: black on white here, and (255, 255, 127) on navy above.
    QTest::newRow("focused, not drawn selected") << true << false << white << black;
}

void GridWidgetTest::currentCellLook()
{
    QFETCH(bool, gridActive);
    QFETCH(bool, drawFocusSelected);
    GridSettings settings = storedSettings();
    settings.Options.setFlag(GridOption::goDrawFocusSelected, drawFocusSelected);
    GridWindow w(settings);
    QVERIFY(w.showActive());
    if (!gridActive) {
        // The focus goes to the button in the same window, which stays active. The case of another
        // active window has a different look and its own test.
        w.other->setFocus();
        QTRY_VERIFY(w.other->hasFocus());
    }
    QTest::qWait(0);
    const QImage p = w.picture();
    QFETCH(QColor, face);
    QFETCH(QColor, dot);
    const QPoint area = cellOrigin(1, 1);
    // (30, 8) is well inside the 75 x 16 cell, clear of the outline.
    QCOMPARE(describe(w.clientPixel(p, area.x() + 30, area.y() + 8)), describe(face));
    // Every other pixel of the outline, from the top-left corner on.
    const struct
    {
        QPoint at;
        bool dotted;
    } outline[] = {
        {{0, 0}, true},  {{1, 0}, false}, {{2, 0}, true},   {{74, 0}, true}, {{74, 1}, false}, {{74, 2}, true},
        {{0, 1}, false}, {{0, 2}, true},  {{0, 15}, false}, {{1, 15}, true}, {{73, 15}, true}, {{74, 15}, false},
    };
    // A pixel is dotted when x + y, counted from the cell's corner, is even: (74, 2) gives 76 and
    // is dotted, (0, 15) is not. The count must start at the cell and not at the client area,
    // because cell (1, 1) begins at (76, 17), an odd sum.
    for (const auto &pixel : outline) {
        const QColor seen = w.clientPixel(p, area.x() + pixel.at.x(), area.y() + pixel.at.y());
        const QColor expected = pixel.dotted ? dot : face;
        QVERIFY2(seen == expected,
                 qPrintable(QStringLiteral("outline %1: %2 instead of %3")
                                .arg(describe(pixel.at), describe(seen), describe(expected))));
    }
    // Inside the outline the face is plain, and the neighbour is an ordinary cell.
    QCOMPARE(describe(w.clientPixel(p, area.x() + 1, area.y() + 1)), describe(face));
    // 100 pixels on is client pixel 176, inside cell (2, 1).
    QCOMPARE(describe(w.clientPixel(p, area.x() + 100, area.y() + 8)), describe(white));
}

void GridWidgetTest::dataLinesAndRoomPastCells_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("at"); // client pixels
    QTest::addColumn<QColor>("colour");

    // Column 1 covers 76 to 150 and its line is at 151; row 2 starts at 34, so 40 is inside it and
    // its own line is at 50.
    QTest::newRow("column line between data cells") << "" << QPoint(151, 40) << silver;
    QTest::newRow("row line between data cells") << "" << QPoint(100, 50) << silver;
    QTest::newRow("lines cross") << "" << QPoint(151, 50) << silver;
    // The line at 75 closes the header column, so it is black although data rows lie beside it.
    QTest::newRow("line below the header column") << "" << QPoint(75, 40) << black;
    QTest::newRow("room right of the last column, data rows") << "Ctrl+End" << QPoint(764, 300) << white;
    // No header is drawn past the last column: the room is white there too, not silver.
    QTest::newRow("room right of the last column, header row") << "Ctrl+End" << QPoint(764, 8) << white;
    // Column 31 is the ninth data column in view and ends at 76 * 10 = 760, with its line one
    // pixel before that.
    QTest::newRow("last column's own line") << "Ctrl+End" << QPoint(759, 300) << silver;
    QTest::newRow("room below the last row") << "Ctrl+End" << QPoint(300, 480) << white;
    QTest::newRow("room below the last row, header column") << "Ctrl+End" << QPoint(30, 480) << white;
    // The selection runs from (1, 1) to (2, 3). The pixel is in cell (1, 2), selected but not
    // current, so it shows the plain highlight without a focus rectangle.
    QTest::newRow("selection") << "Shift+Down*2 Shift+Right" << QPoint(100, 45) << navy;
    // The pixel is in column 3, the first one to the right of the selection.
    QTest::newRow("outside the selection") << "Shift+Down*2 Shift+Right" << QPoint(240, 45) << white;
}

void GridWidgetTest::dataLinesAndRoomPastCells()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(keys);
    const QImage p = w.picture();
    QCOMPARE(describe(w.clientPixel(p, at.x(), at.y())), describe(colour));
}

void GridWidgetTest::cellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("current");
    QTest::newRow("word") << "Grüezi" << false;
    QTest::newRow("in the highlight") << "Grüezi" << true;
    QTest::newRow("longer than the cell") << QString(300, u'W') << false;
    // 1 << 20 is 1048576 characters, far more than the 75 pixels can show; the text must be stored
    // whole and still be drawn as one clipped line.
    QTest::newRow("a megabyte") << QString(1 << 20, u'M') << false;
    QTest::newRow("line break") << "ab\ncd" << false;
}

// A cell's text starts 2 pixels inside its area, stays on one line and is clipped to the area.
void GridWidgetTest::cellText()
{
    QFETCH(QString, text);
    QFETCH(bool, current);
    GridWindow w;
    QVERIFY(w.showActive());
    // Cell (1, 1) is current from the start, so no key is needed for the highlighted case; (2, 3)
    // is an ordinary cell away from it.
    const QPoint cell = current ? QPoint(1, 1) : QPoint(2, 3);
    w.grid->SetCellText(cell.x(), cell.y(), text);
    QCOMPARE(w.grid->CellText(cell.x(), cell.y()), text);
    const QImage p = w.picture();
    // In client pixels and without the cell's grid line, so area.right() + 1 below is the line
    // itself.
    const QRect area = w.grid->CellArea(cell.x(), cell.y());
    const QColor face = current ? navy : white;
    const QColor ink = current ? white : black;
    // Starts as a null rectangle and grows to the bounding box of the text, since uniting with a
    // null rectangle leaves the other one as it is.
    QRect inked;
    for (int y = area.top() - 1; y <= area.bottom() + 1; ++y) {
        for (int x = area.left() - 1; x <= area.right() + 1 + 76; ++x) {
            const QColor seen = w.clientPixel(p, x, y);
            // Inside the cell a pixel must be ink or face; any other colour, such as a smoothed
            // glyph edge, fails. Only the outermost pixels of the current cell are exempt, because
            // the focus rectangle puts its own colour there.
            if (seen == ink && area.contains(x, y))
                inked |= QRect(x, y, 1, 1);
            else if (area.contains(x, y) && seen != face
                     && !(current && (x == area.left() || x == area.right() || y == area.top() || y == area.bottom())))
                QFAIL(qPrintable(QStringLiteral("pixel %1 is %2").arg(describe(QPoint(x, y)), describe(seen))));
        }
    }
    QVERIFY2(!inked.isEmpty(), "no text drawn");
    // The text starts 2 pixels in; the next check allows one more, for a glyph whose first column
    // of pixels is blank.
    QVERIFY2(inked.left() >= area.left() + 2, qPrintable(QString::number(inked.left())));
    QVERIFY2(inked.left() <= area.left() + 3, qPrintable(QString::number(inked.left())));
    QVERIFY2(inked.top() >= area.top() + 2, qPrintable(QString::number(inked.top())));
    // One line of the 13-pixel font.
    QVERIFY2(inked.bottom() <= area.top() + 2 + 12, qPrintable(QString::number(inked.bottom())));
    // The grid line and the next cell stay clean.
    QCOMPARE(describe(w.clientPixel(p, area.right() + 1, area.top() + 8)), describe(silver));
    // Starts behind the grid line and follows the middle of the row through the next cell, where a
    // text that was not clipped would show.
    for (int x = area.right() + 2; x < area.right() + 70; ++x)
        QVERIFY2(w.clientPixel(p, x, area.top() + 8) == white, qPrintable(QString::number(x)));
    // Allows a few pixels at the right, because the clipping may fall into a gap between two
    // letters.
    if (text.size() > 100)
        QVERIFY2(inked.right() >= area.right() - 3, "a long text fills the cell");
    if (text.contains(u'\n')) {
        // The part after the break is on the same line, to the right of the part before it.
        GridWindow plain;
        QVERIFY(plain.showActive());
        plain.grid->SetCellText(cell.x(), cell.y(), QStringLiteral("ab"));
        const QImage q = plain.picture();
        // The right end of "ab" drawn alone in a second window. The columns are visited from left
        // to right, so the last one with ink remains.
        int abRight = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                if (plain.clientPixel(q, x, y) == black)
                    abRight = x;
            }
        }
        // The text with the break must reach clearly further right than "ab" alone. If "cd" went
        // to a second line or was dropped, both would end at the same place.
        QVERIFY2(inked.right() > abRight + 5,
                 qPrintable(QStringLiteral("%1 against %2").arg(inked.right()).arg(abRight)));
    }
}

// While another window is active the grid still draws its current cell focused.
void GridWidgetTest::focusLookWhileAnotherWindowIsActive()
{
    GridWindow w;
    QVERIFY(w.showActive());
    // A window of its own without a parent, so activating it takes the keyboard focus from the
    // grid's window altogether.
    QWidget dialog;
    dialog.resize(200, 100);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Confirms the state the test is about: the look below cannot come from the grid still having
    // the focus.
    QVERIFY(!w.grid->hasFocus());
    const QImage p = w.picture();
    // (76, 17) is the corner of cell (1, 1), where the first dot of the focus rectangle lies.
    QCOMPARE(describe(w.clientPixel(p, 76, 17)), describe(navyDot));
    QCOMPARE(describe(w.clientPixel(p, 100, 25)), describe(navy));
}

void GridWidgetTest::repaintsOnlyChangedCells_data()
{
    QTest::addColumn<QString>("keysBefore");
    QTest::addColumn<QString>("keys");
    // The cells whose look changes, each or in blocks: "1,1 2,1-2,4". Neighbours are repainted
    // in one piece, with the grid line between them.
    QTest::addColumn<QString>("cells");

    QTest::newRow("move right") << ""
                                << "Right"
                                << "1,1-2,1";
    QTest::newRow("move down") << "Right"
                               << "Down"
                               << "2,1-2,2";
    // Rows 1 and 27 are both in view, so just these two cells change and none of those between
    // them.
    QTest::newRow("move far within the view") << ""
                                              << "Ctrl+PgDn"
                                              << "1,1 1,27";
    // Cell (1, 1) stays highlighted but loses the focus rectangle, so it needs a repaint just as
    // the new current cell does.
    QTest::newRow("stretch down") << ""
                                  << "Shift+Down"
                                  << "1,1-1,2";
    // Cell (1, 4) loses the focus rectangle and column 2 becomes selected in rows 1 to 4. Cells
    // (1, 1) to (1, 3) look the same before and after and must not be painted.
    QTest::newRow("stretch a column right") << "Shift+Down*3"
                                            << "Shift+Right"
                                            << "1,4 2,1-2,4";
    // The selection was (1, 1) to (2, 3); five of its cells lose the highlight and (1, 3) becomes
    // current, so all six change.
    QTest::newRow("collapse") << "Shift+Down*2 Shift+Right"
                              << "Left"
                              << "1,1-2,3";
    QTest::newRow("home from the row's end") << "Right*3"
                                             << "Home"
                                             << "1,1 4,1";
    // An empty list stands for the whole client area, as the view moves too far for any cell to
    // stay on screen.
    QTest::newRow("a jump to the far corner") << ""
                                              << "Ctrl+End"
                                              << "";
    // Empty keys make the test set the text of cell (4, 5) instead of pressing anything.
    QTest::newRow("text of another cell") << ""
                                          << ""
                                          << "4,5";
}

// The repainted area is exactly that of the changed cells. A jump far away repaints everything.
void GridWidgetTest::repaintsOnlyChangedCells()
{
    QFETCH(QString, keysBefore);
    QFETCH(QString, keys);
    QFETCH(QString, cells);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(keysBefore);
    settle();
    // Created after settling, so that the paints caused by showing the window and by the first
    // keys are left out.
    PaintRecorder recorder(w.grid);
    if (keys.isEmpty())
        w.grid->SetCellText(4, 5, QStringLiteral("neu"));
    else
        pressKeys(keys);
    // Waits for the first paint, then settle below collects any that follow, so that a change
    // painted in two goes is counted whole.
    QTRY_VERIFY(recorder.paints > 0);
    settle();
    QRegion expected(QRect(QPoint(0, 0), w.grid->clientRect().size()));
    if (!cells.isEmpty()) {
        expected = QRegion();
        for (const QString &block : cells.split(u' ')) {
            // A block without a dash splits into a single part, so first and last are the same
            // cell.
            const QStringList corners = block.split(u'-');
            const QStringList first = corners.first().split(u',');
            const QStringList last = corners.last().split(u',');
            // Built from two corner points, both of which belong to it: "2,1-2,4" gives column 2
            // and rows 1 to 4.
            const QRect rect(QPoint(first.at(0).toInt(), first.at(1).toInt()),
                             QPoint(last.at(0).toInt(), last.at(1).toInt()));
            expected += w.grid->core().cellsArea(rect);
        }
    }
    // From the grid's own coordinates to client pixels, in which cellsArea answers.
    const QRegion painted = recorder.painted.translated(-w.grid->clientOrigin());
    // Tested in both directions: too much painting wastes work, and too little leaves an old look
    // on screen.
    QVERIFY2(regionArea(painted - expected) == 0,
             qPrintable(QStringLiteral("%1 pixels repainted beyond the cells").arg(regionArea(painted - expected))));
    QVERIFY2(regionArea(expected - painted) == 0,
             qPrintable(QStringLiteral("%1 pixels of the cells not repainted").arg(regionArea(expected - painted))));
}

void GridWidgetTest::scrollRepaintsTheStrip_data()
{
    QTest::addColumn<QString>("keysBefore");
    QTest::addColumn<QString>("keys");
    // One row down moves the cut row 28 from 476 to 459, where it is whole, and row 29 comes in at
    // 476, together 17 + 9 = 26 pixels. For one column right the view starts at column 2, so
    // column 9, which loses the focus, is at 608 and column 10 at 684.
    QTest::addColumn<QRect>("within"); // client pixels the repaint stays in

    // The strip that comes in, and the row above it, which was cut at the bottom and is no more.
    QTest::newRow("one row down") << ""
                                  << "Ctrl+Down" << QRect(0, 459, 768, 26);
    // The strip at the top; the row cut at the bottom now is drawn anew too.
    QTest::newRow("one row up") << "Ctrl+Down"
                                << "Ctrl+Up" << QRect(0, 17, 768, 17).united(QRect(0, 476, 768, 9));
    // Column 10 becomes current and fully visible: the strip at the right, the header cell of
    // column 10 which was cut before, and the cells that lose and gain the focus.
    QTest::newRow("one column right") << "Right*8"
                                      << "Right" << QRect(608, 0, 160, 485);
    // After these keys the view starts at column 2 with column 2 current. Left brings in column 1
    // at the left while the right side is cut anew, so the rectangle round both covers all but the
    // header column.
    QTest::newRow("one column left") << "Right*9 Left*8"
                                     << "Left" << QRect(76, 0, 692, 485);
}

// Moving the view shifts what is on screen and repaints only the strip coming into view and the
// cells cut by the client edge.
void GridWidgetTest::scrollRepaintsTheStrip()
{
    QFETCH(QString, keysBefore);
    QFETCH(QString, keys);
    QFETCH(QRect, within);
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(keysBefore);
    settle();
    // Installed before the keys are pressed, since the view may shift and paint while they are
    // handled.
    PaintRecorder recorder(w.grid);
    pressKeys(keys);
    QTRY_VERIFY(recorder.paints > 0);
    settle();
    // The bounding rectangle is an upper limit on where painting happened, not an exact area.
    // Whether enough was painted is settled by screenMatchesFullRepaint.
    const QRect painted = recorder.painted.translated(-w.grid->clientOrigin()).boundingRect();
    QVERIFY2(within.contains(painted),
             qPrintable(QStringLiteral("repainted %1 %2x%3")
                            .arg(describe(painted.topLeft()))
                            .arg(painted.width())
                            .arg(painted.height())));
}

void GridWidgetTest::screenMatchesFullRepaint_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("rows scrolled one by one") << "Ctrl+Down*3 Ctrl+Up";
    QTest::newRow("columns scrolled") << "Ctrl+Right Ctrl+Left Right*12";
    QTest::newRow("pages and stretches") << "PgDn Shift+Down*3 Shift+Right*9 PgUp";
    QTest::newRow("to the end and back") << "Ctrl+End Up*30 Ctrl+Home";
    QTest::newRow("scroll with the cut cell current") << "Right*9 Down*27 Ctrl+Down Ctrl+Up Ctrl+Down";
}

// Shifting pixels on screen and repainting the strips must leave the same picture as drawing
// everything anew.
void GridWidgetTest::screenMatchesFullRepaint()
{
    QFETCH(QString, keys);
    GridWindow w;
    QVERIFY(w.showActive());
    for (int i = 0; i < 40; ++i)
        w.grid->SetCellText(1 + i % 12, 1 + (i * 7) % 40, QStringLiteral("Zelle %1").arg(i));
    settle();
    int step = 0;
    // The keys are split at the blanks, so "Ctrl+Down*3" counts as one step and the screen is
    // compared after its third stroke.
    for (const QString &key : keys.split(u' ')) {
        pressKeys(key);
        settle();
        // The screen holds shifted and partly repainted pixels, while picture draws the whole grid
        // anew; a difference is a pixel that was wrongly shifted or never repainted.
        const QImage shown = onScreen(w.grid).convertToFormat(QImage::Format_RGB32);
        const QImage fresh = w.picture().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fresh.size());
        // The first differing pixel is enough for the message, together with the number and text
        // of the step that led to it.
        if (const std::optional<QPoint> at = firstDifference(shown, fresh))
            QFAIL(qPrintable(
                QStringLiteral("after key %1 (%2): pixel %3 is %4 on screen, %5 when drawn anew")
                    .arg(step)
                    .arg(key, describe(*at), describe(shown.pixelColor(*at)), describe(fresh.pixelColor(*at)))));
        ++step;
    }
}

void GridWidgetTest::pressedArrowLooksPressedOnlyUnderThePointer_data()
{
    QTest::addColumn<Axis>("axis");
    QTest::addColumn<QPoint>("arrow"); // in the bar's own coordinates
    QTest::addColumn<QPoint>("off");
    // At the start the view is at the first column and row: the back arrows move nothing.
    QTest::newRow("up arrow at the top") << Axis::Vertical << QPoint(8, 8) << QPoint(8, 200);
    QTest::newRow("left arrow at the left end") << Axis::Horizontal << QPoint(8, 8) << QPoint(300, 8);
    // x = -300 is left of the vertical bar, over the grid's cells. The bar still receives the
    // moves, because the pressed button keeps the mouse with it.
    QTest::newRow("up arrow, pointer off the bar") << Axis::Vertical << QPoint(8, 8) << QPoint(-300, 8);
}

// A pressed arrow looks pressed while the pointer is over it, and raised while it is not: the
// screen follows the pointer leaving and coming back, also where the arrow moves nothing.
void GridWidgetTest::pressedArrowLooksPressedOnlyUnderThePointer()
{
    QFETCH(Axis, axis);
    QFETCH(QPoint, arrow);
    QFETCH(QPoint, off);
    GridWindow w;
    w.window->resize(w.window->size() + QSize(400, 0));
    QVERIFY(w.showActive());
    QScrollBar *bar = w.grid->scrollBar(axis);
    // The button stays down until the release at the end, so the moves in between belong to one
    // press.
    press(bar, arrow);
    // Leaving and coming back is done twice, so a change of look that works only the first time is
    // found too.
    for (const QPoint &at : {arrow, off, arrow, off, arrow}) {
        move(bar, at);
        settle();
        // Only the bar is compared, with itself drawn anew in its present state; a missing repaint
        // when the pointer crosses the arrow's edge shows up here.
        const QString difference = screenpixels::screenAgainstFullRepaint(bar);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("pointer at %1: %2").arg(describe(at), difference)));
    }
    release(bar, arrow);
    // The press and the returns to the arrow must not have moved the view, which was at its start
    // already.
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
}

// Every operation refuses a column or row the grid lacks; the error escapes the event handler
// into the default error display, and the grid stays as it was.
void GridWidgetTest::indexErrorIsShownAndChangesNothing()
{
    Application *app = Application::instance();
    app->setTitle(QStringLiteral("TABLI"));
    GridWindow w;
    QVERIFY(w.showActive());
    // Leaves current cell (2, 2) and anchor (1, 2), a state unlike the starting one, so that a
    // grid reset by the error would be noticed.
    pressKeys(QStringLiteral("Down Shift+Right"));
    try {
        // The columns run from 0 to 31, so 32 is the first one refused.
        w.grid->SetCurrentCell(32, 1, false);
        QFAIL("column 32 was accepted");
    } catch (const TabliError &error) {
        QCOMPARE(error.kind(), QStringLiteral("GridIndexError"));
        QCOMPARE(error.message(), QStringLiteral("Gitterindex außerhalb des zulässigen Bereichs"));
    }

    SeenBox seen;
    // Set up before the failing call is queued, so that something is there to answer the box when
    // it opens; otherwise the test would wait on it.
    answerNextMessageBox(&seen);
    // Run from a timer so that the error is thrown inside the event loop and not into this
    // function; that is the way it reaches the default error display.
    QTimer::singleShot(0, w.grid, [&w] { w.grid->SetCellText(3, 299, QStringLiteral("x")); });
    QTRY_VERIFY(!seen.text.isEmpty());
    QCOMPARE(seen.title, QStringLiteral("TABLI"));
    QCOMPARE(seen.text, QStringLiteral("Gitterindex außerhalb des zulässigen Bereichs"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(w.grid->currentCell(), QPoint(2, 2));
    QCOMPARE(w.grid->anchor(), QPoint(1, 2));
    // Row 298 is the last one; the refused text for row 299 must not have landed there.
    QCOMPARE(w.grid->CellText(3, 298), QString());
    // Tries both ends: -1 below the first index, and 32, 299 or 300 beyond the last. Reading calls
    // such as CellText and CellArea refuse as well as changing ones.
    for (auto operation : std::initializer_list<std::function<void()>> {
             [&] { w.grid->SetTopLeftCell(-1, 1); }, [&] { w.grid->ScrollCellIntoView(1, 300); },
             [&] { w.grid->SetColumnWidth(32, 10); }, [&] { w.grid->SetRowHeight(-1, 10); },
             [&] { w.grid->CellText(0, 299); }, [&] { w.grid->CellArea(32, 0); }}) {
        QVERIFY_THROWS_EXCEPTION(GridIndexError, operation());
    }
    QCOMPARE(w.grid->topLeftCell(), QPoint(1, 1));
}

int main(int argc, char **argv)
{
    // Must exist before any widget is made, and has to be this class because the tests use
    // Application::instance() and its error display. The command line goes untouched to qExec,
    // which reads the test names and options from it.
    Application app(argv[0]);
    GridWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gridwidget_test.moc"
