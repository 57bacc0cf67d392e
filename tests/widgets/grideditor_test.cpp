// The grid's in-place editor on the offscreen platform: key sequences against the cell's text,
// the editor's text, selection and form; the mouse; the focus across a dialog and another
// window. The sketch of the grid's pixels is in gridtesting.h.

#include "gridtesting.h"

#include "application/application.h"
#include "controls/menubar.h"
#include "gridcore/codepage.h"
#include "gridwidget/inplaceedit.h"
#include "uende.h"
#include "umain.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QStyleHints>

using namespace gridtesting;

Q_DECLARE_METATYPE(EditorForm)

namespace {

const char *formName(EditorForm form)
{
    switch (form) {
    case EditorForm::Idle:
        return "idle";
    case EditorForm::Editing:
        return "editing";
    case EditorForm::OutOfView:
        return "out of view";
    case EditorForm::Suspended:
        return "suspended";
    }
    return "?";
}

// A point inside a cell in view, in the grid's own coordinates.
QPoint inCell(const TStringGrid *grid, int col, int row, QPoint offset = QPoint(30, 8))
{
    return grid->clientOrigin() + grid->CellArea(col, row).topLeft() + offset;
}

// The pixels of a picture that have a colour, relative to a rectangle's top-left corner.
QSet<std::pair<int, int>> inked(const QImage &picture, const QRect &rect, const QColor &ink)
{
    QSet<std::pair<int, int>> pixels;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (picture.pixelColor(x, y) == ink)
                pixels.insert({x - rect.left(), y - rect.top()});
        }
    }
    return pixels;
}

// The width the grid draws a text in: the code page's glyphs side by side.
int drawnWidth(const TStringGrid *grid, const QString &text)
{
    int width = 0;
    for (const char byte : codepage::fromUnicode(text))
        width += grid->glyphs().advance(uchar(byte));
    return width;
}

// A mouse event of the left button sent to a widget straight, for a double click held down and
// dragged, which the window's own double-click detection of QTest cannot give.
void sendLeft(QWidget *widget, QEvent::Type type, int x)
{
    const QPointF at(x, 8);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");

// A row of keySequences: the text of cell (1, 1) at the start and the keys pressed; then the
// cell's text, the editor's form, and while the editor shows its text and selection (anchor
// and caret); and the current cell.
struct KeySequenceRow
{
    QString before {};
    QString keys {};
    QString cell {};
    EditorForm form = EditorForm::Idle;
    QString editorText {};
    int anchor = -1;
    int caret = -1;
    QPoint current {1, 1};
};

} // namespace

Q_DECLARE_METATYPE(KeySequenceRow)

class GridEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editorShape();
    void editorInTheMainWindow();
    void editorFollowsItsCellWhileAnotherControlHasTheKeys();
    void editorTextWhereTheGridDrawsIt();
    void keySequences_data();
    void keySequences();
    void composedText_data();
    void composedText();
    void oneEditorReused();
    void loadingStoresNothing();
    void pasteWithLineBreak();
    void lineBreaksAreDrawn();
    void codePage_data();
    void codePage();
    void everyCodeOpensTheEditor();
    void contextMenuChangesAreStored();
    void viewMoveRedrawsTheEditor_data();
    void viewMoveRedrawsTheEditor();
    void rightClickHidesUntilRelease();
    void rightReleaseOutsideLeavesItHidden();
    void clicks_data();
    void clicks();
    void pressesOffTheCells_data();
    void pressesOffTheCells();
    void doubleClickSelectsAWord();
    void doubleClickOnAClosedCell_data();
    void doubleClickOnAClosedCell();
    void dragAfterADoubleClickSelectsWords();
    void dragHeldPastAnEdge_data();
    void dragHeldPastAnEdge();
    void dragHeldPastAnEdgeByWords();
    void noEmptyRoomWhileTextIsHidden_data();
    void noEmptyRoomWhileTextIsHidden();
    void contextMenuAtTheCaret_data();
    void contextMenuAtTheCaret();
    void dialogLeavesTextCaretAndSelection();
    void menusLeaveTheGridAlone_data();
    void menusLeaveTheGridAlone();
    void otherWindowWhileEditing();
    void otherWindowWhileOutOfView();
};

void GridEditorTest::initTestCase()
{
    // The exit dialog is shown as a real modal window; the main window comes first, as at
    // start-up.
    Application *app = Application::instance();
    app->setTitle(QStringLiteral("TABLI"));
    app->createForm(Form1);
    app->createForm(Form2);
}

void GridEditorTest::editorShape()
{
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("Down*2 Right Enter"));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), w.grid);
    QCOMPARE(editor->geometry(), w.grid->CellArea(2, 3).translated(w.grid->clientOrigin()));
    QCOMPARE(editor->geometry(), QRect(2 + 152, 2 + 51, 75, 16));
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(editor->font(), w.grid->font());
    QCOMPARE(editor->textMargins(), QMargins(2, 2, 2, 0));
    QCOMPARE(editor->palette().color(QPalette::Base), white);
    QCOMPARE(editor->palette().color(QPalette::Text), black);
    // The window still counts the grid as its active control: the cell is drawn as focused
    // once the editor goes again.
    QVERIFY(w.grid->isActiveControl());
    // The margin strips around the text are white too, and the grid line past the box silver.
    const QImage p = w.picture();
    QCOMPARE(describe(w.clientPixel(p, 152, 51)), describe(white));
    QCOMPARE(describe(w.clientPixel(p, 152 + 74, 51 + 15)), describe(white));
    QCOMPARE(describe(w.clientPixel(p, 152 + 75, 51 + 8)), describe(silver));
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
}

// In the real window too the box is white all over, its margins included.
void GridEditorTest::editorInTheMainWindow()
{
    const std::unique_ptr<TForm1> form = freshMainWindow();
    TStringGrid *grid = form->StringGrid1;
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_VERIFY(grid->hasFocus());
    pressKeys(QStringLiteral("F2"));
    TInplaceEdit *editor = grid->editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->font(), grid->font());
    const QImage p = grid->grab().toImage();
    const QPoint area = grid->clientOrigin() + grid->CellArea(1, 1).topLeft();
    for (const QPoint &margin : {QPoint(0, 0), QPoint(1, 1), QPoint(40, 0), QPoint(74, 10), QPoint(0, 15)}) {
        QVERIFY2(p.pixelColor(area + margin) == white,
                 qPrintable(QStringLiteral("%1: %2").arg(describe(margin), describe(p.pixelColor(area + margin)))));
    }
    pressKeys(QStringLiteral("Enter"));
    form->hide();
}

// While another control has the keys (the menu bar has them in its keyboard mode), the view
// moving by the scroll bars' own commands takes the editor with its cell, out of view and back.
void GridEditorTest::editorFollowsItsCellWhileAnotherControlHasTheKeys()
{
    GridWindow w;
    QVERIFY(w.showActive());
    TStringGrid *grid = w.grid;
    pressKeys(QStringLiteral("Right Down F2 'x'"));
    TInplaceEdit *editor = grid->editor();
    QVERIFY(editor && editor->isVisible());
    const QPoint cell = grid->currentCell();
    w.other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w.other->hasFocus());
    QVERIFY(!grid->isActiveControl());
    QCOMPARE(grid->editorForm(), EditorForm::Editing);
    grid->scrollBar(Axis::Vertical)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(grid->editorForm(), EditorForm::OutOfView);
    QVERIFY(!editor->isVisible());
    grid->scrollBar(Axis::Vertical)->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(grid->editorForm(), EditorForm::Editing);
    QCOMPARE(editor->geometry(), grid->CellArea(cell.x(), cell.y()).translated(grid->clientOrigin()));
    QCOMPARE(editor->cellText(), QStringLiteral("x"));
    // The keys stay with the other control.
    QVERIFY(w.other->hasFocus());
}

// The editor shows a text exactly where the grid draws it, in the window colours.
void GridEditorTest::editorTextWhereTheGridDrawsIt()
{
    const QString text = QStringLiteral("Grüezi");
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(2, 3, text);
    const QRect area = w.grid->CellArea(2, 3).translated(w.grid->clientOrigin());
    const QSet<std::pair<int, int>> drawn = inked(w.picture(), area, black);
    QVERIFY(!drawn.isEmpty());
    int textRight = 0;
    for (const auto &pixel : drawn)
        textRight = std::max(textRight, pixel.first);

    click(w.grid, inCell(w.grid, 2, 3));
    pressKeys(QStringLiteral("F2"));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->selectedText(), QString());
    // The caret stands after the text; the text's pixels left of it are compared.
    const QSet<std::pair<int, int>> shown = inked(w.picture(), area.adjusted(0, 0, -(area.width() - 1 - textRight), 0),
                                                  black);
    QSet<std::pair<int, int>> shownText;
    for (const auto &pixel : shown) {
        if (pixel.first <= textRight - 1)
            shownText.insert(pixel);
    }
    QSet<std::pair<int, int>> drawnText;
    for (const auto &pixel : drawn) {
        if (pixel.first <= textRight - 1)
            drawnText.insert(pixel);
    }
    QVERIFY2(shownText == drawnText,
             qPrintable(QStringLiteral("%1 pixels of the grid's text, %2 of the editor's, %3 in common")
                            .arg(drawnText.size())
                            .arg(shownText.size())
                            .arg(QSet(drawnText).intersect(shownText).size())));
}

void GridEditorTest::keySequences_data()
{
    QTest::addColumn<KeySequenceRow>("row");
    const auto row = [](const char *name, const KeySequenceRow &sequence) { QTest::newRow(name) << sequence; };

    using F = EditorForm;
    row("a character replaces the text at once",
        {.before = "Alt", .keys = "'x'", .cell = "x", .form = F::Editing, .editorText = "x", .anchor = 1, .caret = 1});
    row("characters go on typing",
        {.before = "Alt", .keys = "'neu'", .cell = "neu", .form = F::Editing, .editorText = "neu", .anchor = 3, .caret = 3});
    row("a character on an empty cell",
        {.before = "", .keys = "'7'", .cell = "7", .form = F::Editing, .editorText = "7", .anchor = 1, .caret = 1});
    row("an accented letter",
        {.before = "", .keys = "'é'", .cell = "é", .form = F::Editing, .editorText = "é", .anchor = 1, .caret = 1});
    row("Enter opens with all selected",
        {.before = "Alt", .keys = "Enter", .cell = "Alt", .form = F::Editing, .editorText = "Alt", .anchor = 0, .caret = 3});
    row("Enter twice", {.before = "Alt", .keys = "Enter Enter", .cell = "Alt", .form = F::Idle});
    row("Enter three times",
        {.before = "Alt",
         .keys = "Enter Enter Enter",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 0,
         .caret = 3});
    row("F2 puts the caret at the end",
        {.before = "Alt", .keys = "F2", .cell = "Alt", .form = F::Editing, .editorText = "Alt", .anchor = 3, .caret = 3});
    row("F2 in the editor",
        {.before = "Alt",
         .keys = "Enter F2",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 3,
         .caret = 3});
    row("Ctrl+F2 does nothing", {.before = "Alt", .keys = "Ctrl+F2", .cell = "Alt", .form = F::Idle});
    row("Backspace empties at once",
        {.before = "Alt", .keys = "Backspace", .cell = "", .form = F::Editing, .anchor = 0, .caret = 0});
    row("Backspace after F2",
        {.before = "Alt",
         .keys = "F2 Backspace",
         .cell = "Al",
         .form = F::Editing,
         .editorText = "Al",
         .anchor = 2,
         .caret = 2});
    row("Esc keeps the typed text",
        {.before = "Alt",
         .keys = "'neu' Esc",
         .cell = "neu",
         .form = F::Editing,
         .editorText = "neu",
         .anchor = 3,
         .caret = 3});
    row("Esc in the grid does nothing", {.before = "Alt", .keys = "Esc", .cell = "Alt", .form = F::Idle});
    row("Left and Right stay in the cell",
        {.before = "Alt",
         .keys = "F2 Left Left 'y' Right",
         .cell = "Aylt",
         .form = F::Editing,
         .editorText = "Aylt",
         .anchor = 3,
         .caret = 3});
    row("Home and Shift+End select",
        {.before = "Alt",
         .keys = "F2 Home Shift+End",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 0,
         .caret = 3});
    row("Delete",
        {.before = "Alt",
         .keys = "F2 Home Del",
         .cell = "lt",
         .form = F::Editing,
         .editorText = "lt",
         .anchor = 0,
         .caret = 0});
    row("Down leaves the cell and stores",
        {.before = "Alt", .keys = "F2 '!' Down", .cell = "Alt!", .form = F::Idle, .current = QPoint(1, 2)});
    row("Up in row 1 stays",
        {.before = "Alt", .keys = "F2 Up", .cell = "Alt", .form = F::Editing, .editorText = "Alt", .anchor = 3, .caret = 3});
    row("Shift+Down stretches from the editor",
        {.before = "Alt", .keys = "F2 Shift+Down", .cell = "Alt", .form = F::Idle, .current = QPoint(1, 2)});
    row("Alt+Down moves from the editor",
        {.before = "Alt", .keys = "F2 Alt+Down", .cell = "Alt", .form = F::Idle, .current = QPoint(1, 2)});
    row("PgDn leaves the cell",
        {.before = "Alt", .keys = "Enter PgDn", .cell = "Alt", .form = F::Idle, .current = QPoint(1, 27)});
    row("Ctrl+Down takes the cell out of view",
        {.before = "Alt",
         .keys = "Enter Ctrl+Down",
         .cell = "Alt",
         .form = F::OutOfView,
         .editorText = "Alt",
         .anchor = 0,
         .caret = 3});
    row("and Ctrl+Up brings it back as it was",
        {.before = "Alt",
         .keys = "F2 Left Ctrl+Down Ctrl+Up",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 2,
         .caret = 2});
    row("Enter while out of view closes",
        {.before = "Alt", .keys = "Enter Ctrl+Down Enter", .cell = "Alt", .form = F::Idle});
    row("typing while out of view",
        {.before = "Alt",
         .keys = "Enter Ctrl+Down Enter 'q' Ctrl+Up",
         .cell = "q",
         .form = F::Editing,
         .editorText = "q",
         .anchor = 1,
         .caret = 1});
    row("Ctrl+Enter starts a new line with CR LF",
        {.before = "Alt",
         .keys = "F2 Ctrl+Enter 'z'",
         .cell = "Alt\r\nz",
         .form = F::Editing,
         .editorText = "Alt\r\nz",
         .anchor = 6,
         .caret = 6});
    row("Ctrl+Enter in the grid does nothing", {.before = "Alt", .keys = "Ctrl+Enter", .cell = "Alt", .form = F::Idle});
    row("Tab, Insert and Ctrl+letters in the grid",
        {.before = "Alt", .keys = "Tab Ins Ctrl+A Ctrl+X Del", .cell = "Alt", .form = F::Idle});
    row("Alt with a letter in the grid", {.before = "Alt", .keys = "Alt+A", .cell = "Alt", .form = F::Idle});
    row("Tab and Shift+Tab in the editor",
        {.before = "Alt",
         .keys = "F2 Tab Shift+Tab",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 3,
         .caret = 3});
    row("Insert in the editor",
        {.before = "Alt",
         .keys = "F2 Ins 'x'",
         .cell = "Altx",
         .form = F::Editing,
         .editorText = "Altx",
         .anchor = 4,
         .caret = 4});
    row("Alt with a letter in the editor",
        {.before = "Alt",
         .keys = "F2 Alt+A",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 3,
         .caret = 3});
    row("a run of Backspace is one step of undo",
        {.before = "Hallo XY foo",
         .keys = "F2 Ctrl+End 'abc' Backspace*3 Ctrl+Z",
         .cell = "Hallo XY fooabc",
         .form = F::Editing,
         .editorText = "Hallo XY fooabc",
         .anchor = 15,
         .caret = 15});
    row("undoing it again takes the run away again",
        {.before = "Hallo XY foo",
         .keys = "F2 Ctrl+End 'abc' Backspace*3 Ctrl+Z Ctrl+Z",
         .cell = "Hallo XY foo",
         .form = F::Editing,
         .editorText = "Hallo XY foo",
         .anchor = 12,
         .caret = 12});
    row("a run of Delete is one step of undo",
        {.before = "Hallo XY foo",
         .keys = "F2 Home Del Del Ctrl+Z",
         .cell = "Hallo XY foo",
         .form = F::Editing,
         .editorText = "Hallo XY foo",
         .anchor = 2,
         .caret = 2});
    row("Backspace and Delete on either side of the caret are one run",
        {.before = "Hallo XY foo",
         .keys = "F2 Left*3 Backspace Del Ctrl+Z",
         .cell = "Hallo XY foo",
         .form = F::Editing,
         .editorText = "Hallo XY foo",
         .anchor = 10,
         .caret = 10});
    row("a deletion elsewhere is a step of its own",
        {.before = "Hallo XY foo",
         .keys = "F2 Backspace Home Del Ctrl+Z",
         .cell = "Hallo XY fo",
         .form = F::Editing,
         .editorText = "Hallo XY fo",
         .anchor = 1,
         .caret = 1});
    row("undo is stored at once",
        {.before = "Alt",
         .keys = "F2 'q' Ctrl+Z",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "Alt",
         .anchor = 3,
         .caret = 3});
    row("cut is stored at once",
        {.before = "Alt", .keys = "Enter Ctrl+X", .cell = "", .form = F::Editing, .anchor = 0, .caret = 0});
    row("Right in the grid moves and closes nothing",
        {.before = "Alt",
         .keys = "Right 'b'",
         .cell = "Alt",
         .form = F::Editing,
         .editorText = "b",
         .anchor = 1,
         .caret = 1,
         .current = QPoint(2, 1)});
}

void GridEditorTest::keySequences()
{
    QFETCH(KeySequenceRow, row);
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, row.before);
    pressKeys(row.keys);

    const QString seenCell = w.grid->CellText(1, 1);
    QVERIFY2(seenCell == row.cell, qPrintable(QStringLiteral("cell (1, 1) holds \"%1\"").arg(seenCell)));
    QVERIFY2(w.grid->editorForm() == row.form, formName(w.grid->editorForm()));
    QVERIFY2(w.grid->currentCell() == row.current, qPrintable(describe(w.grid->currentCell())));
    TInplaceEdit *editor = w.grid->editor();
    if (row.form == EditorForm::Editing || row.form == EditorForm::OutOfView) {
        QVERIFY(editor);
        QCOMPARE(editor->cellText(), row.editorText);
        QCOMPARE(w.grid->CellText(w.grid->boundCell()->x(), w.grid->boundCell()->y()), editor->cellText());
        QCOMPARE(editor->selectionAnchor(), row.anchor);
        QCOMPARE(editor->caretPosition(), row.caret);
    }
    // The keyboard is with the editor while it shows, and with the grid otherwise.
    if (row.form == EditorForm::Editing)
        QVERIFY(editor->hasFocus());
    else
        QVERIFY(w.grid->hasFocus());
    if (row.form == EditorForm::Editing && row.editorText.contains(u'\n')) {
        // The box shows the line the caret is on.
        QCOMPARE(editor->shownLine(), row.editorText.count(u'\n'));
    }
}

// What an input method hands over after a dead key or a Compose sequence: text, with no key.
void GridEditorTest::composedText_data()
{
    QTest::addColumn<QString>("keys"); // pressed before the text comes
    QTest::addColumn<QString>("composed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<EditorForm>("form");

    using F = EditorForm;
    QTest::newRow("on the grid it opens the editor and replaces the text") << ""
                                                                           << "ê"
                                                                           << "ê" << F::Editing;
    QTest::newRow("in the editor it goes on typing") << "F2"
                                                     << "æ"
                                                     << "Altæ" << F::Editing;
    QTest::newRow("typed text, then composed") << "'t'"
                                               << "ê"
                                               << "tê" << F::Editing;
    QTest::newRow("a sequence given up opens nothing") << ""
                                                       << ""
                                                       << "Alt" << F::Idle;
    QTest::newRow("a control character opens nothing") << ""
                                                       << "\t"
                                                       << "Alt" << F::Idle;
}

void GridEditorTest::composedText()
{
    QFETCH(QString, keys);
    QFETCH(QString, composed);
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Alt"));
    pressKeys(keys);
    // The platform asks the focus widget whether it takes input-method text before it sends any.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(target, &query);
    QVERIFY2(query.value(Qt::ImEnabled).toBool(), target->metaObject()->className());
    QInputMethodEvent commit;
    commit.setCommitString(composed);
    QCoreApplication::sendEvent(target, &commit);

    QFETCH(QString, cell);
    QFETCH(EditorForm, form);
    QCOMPARE(w.grid->CellText(1, 1), cell);
    QVERIFY2(w.grid->editorForm() == form, formName(w.grid->editorForm()));
    if (form == EditorForm::Editing) {
        QCOMPARE(w.grid->editor()->cellText(), cell);
        QVERIFY(w.grid->editor()->hasFocus());
    }
}

void GridEditorTest::oneEditorReused()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QVERIFY(!w.grid->editor());
    pressKeys(QStringLiteral("Enter"));
    TInplaceEdit *first = w.grid->editor();
    QVERIFY(first);
    pressKeys(QStringLiteral("Down 'a' Right F2 Down Down Enter"));
    QCOMPARE(w.grid->editor(), first);
    QCOMPARE(w.grid->findChildren<TInplaceEdit *>().size(), 1);
    QCOMPARE(w.grid->CellText(1, 2), QStringLiteral("a"));
    // Right stays inside the editor, so Enter opens it again in column 1.
    QCOMPARE(w.grid->boundCell(), QPoint(1, 4));
}

// A text loaded into the editor changes nothing, its line breaks of every kind included.
void GridEditorTest::loadingStoresNothing()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const QString text = QStringLiteral("a\r\nb\nc\rd");
    w.grid->SetCellText(1, 1, text);
    pressKeys(QStringLiteral("Enter"));
    QCOMPARE(w.grid->editor()->cellText(), text);
    pressKeys(QStringLiteral("Enter"));
    QCOMPARE(w.grid->CellText(1, 1), text);
    pressKeys(QStringLiteral("F2 Down"));
    QCOMPARE(w.grid->CellText(1, 1), text);
}

void GridEditorTest::pasteWithLineBreak()
{
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Alt"));
    // The CR LF of a pasted text stays in the cell as it came, both characters of it.
    QApplication::clipboard()->setText(QStringLiteral("eins\r\nzwei"));
    pressKeys(QStringLiteral("F2 Ctrl+V"));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Alteins\r\nzwei"));
    TInplaceEdit *editor = w.grid->editor();
    QCOMPARE(editor->shownLine(), 1);
    // The pair is one step for the caret and for deleting.
    pressKeys(QStringLiteral("Home Left"));
    QCOMPARE(editor->caretPosition(), 7);
    pressKeys(QStringLiteral("Right Backspace"));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Alteinszwei"));
    pressKeys(QStringLiteral("Ctrl+Z"));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Alteins\r\nzwei"));
    // Closed, the grid draws the text on one line: "zwei" comes after "Alteins".
    pressKeys(QStringLiteral("Enter Down"));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Alteins\r\nzwei"));
    const QRect area = w.grid->CellArea(1, 1).translated(w.grid->clientOrigin());
    const QSet<std::pair<int, int>> withBreak = inked(w.picture(), area, black);
    w.grid->SetCellText(1, 1, QStringLiteral("Alteins"));
    const QSet<std::pair<int, int>> without = inked(w.picture(), area, black);
    int rightWith = 0;
    int rightWithout = 0;
    int bottom = 0;
    for (const auto &pixel : withBreak) {
        rightWith = std::max(rightWith, pixel.first);
        bottom = std::max(bottom, pixel.second);
    }
    for (const auto &pixel : without)
        rightWithout = std::max(rightWithout, pixel.first);
    QVERIFY2(rightWith > rightWithout + 10,
             qPrintable(QStringLiteral("%1 against %2").arg(rightWith).arg(rightWithout)));
    QVERIFY2(bottom <= 2 + 12, qPrintable(QString::number(bottom)));
}

// The grid draws a cell's text on one line, each line-break character as the font draws a
// character it has no glyph for: the classic face's solid box, which it also keeps in the
// places the code page leaves unassigned, such as 0x81.
void GridEditorTest::lineBreaksAreDrawn()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const QRect area = w.grid->CellArea(2, 2).translated(w.grid->clientOrigin());
    auto drawn = [&](const QString &text) {
        w.grid->SetCellText(2, 2, text);
        return w.picture().copy(area);
    };
    const QImage withBreaks = drawn(QStringLiteral("ab\r\ncd"));
    const QImage boxes = drawn(QStringLiteral("ab\u0081\u0081cd"));
    const QImage without = drawn(QStringLiteral("abcd"));
    QVERIFY2(withBreaks == boxes, "the breaks are not drawn as the font's box");
    QVERIFY2(withBreaks != without, "the breaks are not drawn");
    // Each break character takes the box's room: "cd" starts further right by both.
    auto right = [&](const QImage &picture) {
        int last = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == black)
                    last = std::max(last, x);
        return last;
    };
    const int box = w.grid->glyphs().advance(0x81);
    QVERIFY(box > 0);
    QCOMPARE(right(withBreaks), right(without) + 2 * box);
    // A lone CR and a lone LF are drawn alike.
    QCOMPARE(drawn(QStringLiteral("ab\r\rcd")), withBreaks);
    QCOMPARE(drawn(QStringLiteral("ab\n\ncd")), withBreaks);
}

void GridEditorTest::codePage_data()
{
    QTest::addColumn<QString>("how"); // "typed" on a closed cell, or "pasted" into an open editor
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("cell");

    const QString typed = QStringLiteral("typed");
    const QString pasted = QStringLiteral("pasted");
    struct Row
    {
        const char *name;
        const QString &how;
        QString input;
        QString cell;
    };
    const Row rows[] = {
        {"an accented letter is kept", typed, QStringLiteral("é"), QStringLiteral("é")},
        {"the euro sign is in the code page", typed, QStringLiteral("€"), QStringLiteral("€")},
        {"the last letter of the upper half", typed, QStringLiteral("Ÿ"), QStringLiteral("Ÿ")},
        {"an unassigned place goes there and back", typed, QStringLiteral("\u0081"), QStringLiteral("\u0081")},
        {"a soft hyphen", typed, QStringLiteral("\u00AD"), QStringLiteral("\u00AD")},
        {"a Cyrillic letter", typed, QStringLiteral("Ж"), QStringLiteral("?")},
        {"a letter of the Chinese script", typed, QStringLiteral("中"), QStringLiteral("?")},
        {"an emoji is one character", typed, QStringLiteral("😀"), QStringLiteral("?")},
        {"a Latin letter outside the code page", typed, QStringLiteral("Ā"), QStringLiteral("?")},
        {"a zero-width space", typed, QStringLiteral("\u200B"), QStringLiteral("?")},
        {"Cyrillic pasted", pasted, QStringLiteral("Привет"), QStringLiteral("??????")},
        {"an emoji pasted", pasted, QStringLiteral("a😀b"), QStringLiteral("a?b")},
        {"a right-to-left override reverses nothing", pasted, QStringLiteral("a\u202Ebcd"), QStringLiteral("a?bcd")},
        {"bidirectional marks and isolates", pasted, QStringLiteral("\u200Fx\u2067y\u2069"), QStringLiteral("?x?y?")},
        {"zero-width joiner and non-joiner", pasted, QStringLiteral("a\u200Db\u200Cc\uFEFF"), QStringLiteral("a?b?c?")},
        {"a combining mark", pasted, QStringLiteral("e\u0301"), QStringLiteral("e?")},
        {"a lone surrogate", pasted, QString(QChar(0xD800)) + u'x', QStringLiteral("?x")},
        {"a NUL ends the pasted text", pasted, QStringLiteral("vor") + QChar(0) + QStringLiteral("nach"),
         QStringLiteral("vor")},
        {"a NUL first pastes nothing", pasted, QString(QChar(0)) + QStringLiteral("nach"), QString()},
        {"the whole code page's upper half", pasted, QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡¿ÀÿÄöü"),
         QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡¿ÀÿÄöü")},
        {"control characters are kept", pasted, QStringLiteral("a\tb\u0001c\u001Fd"),
         QStringLiteral("a\tb\u0001c\u001Fd")},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.how << row.input << row.cell;
}

void GridEditorTest::codePage()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, cell);
    GridWindow w;
    QVERIFY(w.showActive());
    if (how == u"typed") {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, input);
        QApplication::sendEvent(w.grid, &press);
        QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    } else {
        QApplication::clipboard()->setText(input);
        pressKeys(QStringLiteral("F2 Ctrl+V"));
    }
    QCOMPARE(w.grid->CellText(1, 1), cell);
    QCOMPARE(w.grid->editor()->cellText(), cell);
    // The stored text is what the cell shows once the editor has closed and the current cell
    // has moved on.
    pressKeys(QStringLiteral("Enter Down"));
    const QRect area = w.grid->CellArea(1, 1).translated(w.grid->clientOrigin());
    const QImage shown = w.picture().copy(area);
    GridWindow reference;
    QVERIFY(reference.showActive());
    reference.grid->SetCellText(1, 1, cell);
    pressKeys(QStringLiteral("Down"));
    QVERIFY(shown == reference.picture().copy(area));
}

// Every code from 32 to 255, typed on a closed cell, opens the editor and is typed into it.
void GridEditorTest::everyCodeOpensTheEditor()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QStringList refused;
    for (int code = 32; code < 256; ++code) {
        const QString ch(QChar(codepage::toUnicode(uchar(code))));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        if (w.grid->editorForm() != EditorForm::Editing || w.grid->CellText(1, 1) != ch)
            refused.append(QString::number(code));
        pressKeys(QStringLiteral("Enter"));
        if (w.grid->editorForm() != EditorForm::Idle)
            QFAIL(qPrintable(QStringLiteral("the editor stayed open after %1").arg(code)));
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u' ')));
}

// The text box's own menu, in German; what it changes is stored at once.
void GridEditorTest::contextMenuChangesAreStored()
{
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Alt"));
    QApplication::clipboard()->setText(QStringLiteral("Neu"));
    pressKeys(QStringLiteral("Enter"));
    TInplaceEdit *editor = w.grid->editor();
    const QPoint at(20, 8);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
    QApplication::sendEvent(editor, &event);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList texts;
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        texts.append(action->text());
        if (action->text().startsWith(QStringLiteral("Einf&ügen")))
            paste = action;
    }
    QVERIFY2(paste, qPrintable(texts.join(u'|')));
    menu->setActiveAction(paste);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY2(texts.join(u'|').contains(QStringLiteral("&Rückgängig")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.join(u'|').contains(QStringLiteral("&Ausschneiden")), qPrintable(texts.join(u'|')));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Neu"));
    QCOMPARE(editor->cellText(), QStringLiteral("Neu"));
}

void GridEditorTest::viewMoveRedrawsTheEditor_data()
{
    QTest::addColumn<QString>("keys");
    // Arrow buttons of the scroll bars clicked after the keys: "up", "down", "left", "right".
    QTest::addColumn<QStringList>("arrows");
    QTest::newRow("Ctrl+Down") << "Ctrl+Down" << QStringList();
    QTest::newRow("Ctrl+Down twice, Ctrl+Up") << "Ctrl+Down*2 Ctrl+Up" << QStringList();
    QTest::newRow("down arrow") << "" << QStringList {"down"};
    QTest::newRow("right arrow") << "" << QStringList {"right"};
    QTest::newRow("right arrow twice, left arrow") << "" << QStringList {"right", "right", "left"};
    QTest::newRow("Ctrl+Down, right arrow") << "Ctrl+Down" << QStringList {"right"};
}

// Moving the view shifts the pixels on screen, the editor's among them, and the editor moves
// with its cell: at its new place it must show all of its text, not only what is drawn anew
// round the caret.
void GridEditorTest::viewMoveRedrawsTheEditor()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, arrows);
    // A caret that blinks could differ between the two pictures.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(1000); });
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("Right*2 Down*4 F2 'mnopqr' Left*2"));
    QCOMPARE(w.grid->currentCell(), QPoint(3, 5));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(editor->isVisible());
    settle();
    pressKeys(keys);
    // In the bars' own coordinates: 768 x 16 below the client area and 16 x 485 right of it.
    const QHash<QString, std::pair<Axis, QPoint>> arrowAt {
        {"up", {Axis::Vertical, QPoint(8, 8)}},
        {"down", {Axis::Vertical, QPoint(8, 485 - 8)}},
        {"left", {Axis::Horizontal, QPoint(8, 8)}},
        {"right", {Axis::Horizontal, QPoint(768 - 8, 8)}},
    };
    for (const QString &arrow : arrows)
        click(w.grid->scrollBar(arrowAt.value(arrow).first), arrowAt.value(arrow).second);
    settle();
    QVERIFY(w.grid->topLeftCell() != QPoint(1, 1));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->geometry(), w.grid->CellArea(3, 5).translated(w.grid->clientOrigin()));
    QCOMPARE(editor->cellText(), QStringLiteral("mnopqr"));
    QCOMPARE(editor->caretPosition(), 4);
    const QString difference = screenAgainstFullRepaint(w.grid);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A press of the right button on the grid stores and hides the editor; its release brings it
// back, reloaded with all selected. While it is away the grid does not draw the current cell.
void GridEditorTest::rightClickHidesUntilRelease()
{
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Alt"));
    pressKeys(QStringLiteral("F2 'x'"));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(editor->isVisible());
    const QPoint at = inCell(w.grid, 3, 4);
    press(w.grid, at, Qt::RightButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(w.grid->editorForm(), EditorForm::Suspended);
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Altx"));
    const QImage p = w.picture();
    QCOMPARE(describe(w.clientPixel(p, 76 + 30, 17 + 8)), describe(white));
    QCOMPARE(describe(w.clientPixel(p, 76, 17)), describe(white));
    release(w.grid, at, Qt::RightButton);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    QCOMPARE(editor->cellText(), QStringLiteral("Altx"));
    QCOMPARE(editor->selectedText(), QStringLiteral("Altx"));
    QCOMPARE(w.grid->currentCell(), QPoint(1, 1));
}

void GridEditorTest::rightReleaseOutsideLeavesItHidden()
{
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("Enter"));
    press(w.grid, inCell(w.grid, 3, 4), Qt::RightButton);
    release(w.other, QPoint(10, 10), Qt::RightButton);
    QCOMPARE(w.grid->editorForm(), EditorForm::Suspended);
    // A character brings it back.
    pressKeys(QStringLiteral("'k'"));
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("k"));
}

void GridEditorTest::clicks_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("cell"); // where the click goes
    QTest::addColumn<EditorForm>("form");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QString>("selected"); // the editor's selected text when it shows

    using F = EditorForm;
    QTest::newRow("another cell stores and moves") << "F2 'x'" << QPoint(3, 4) << F::Idle << QPoint(3, 4) << "";
    QTest::newRow("the current cell opens") << "" << QPoint(1, 1) << F::Editing << QPoint(1, 1) << "Alt";
    // The editor covers the current cell: the click is the text box's, placing the caret.
    QTest::newRow("the showing editor") << "F2 'x'" << QPoint(1, 1) << F::Editing << QPoint(1, 1) << "";
    QTest::newRow("a header cell while editing") << "F2 'x'" << QPoint(3, 0) << F::Editing << QPoint(1, 1) << "Altx";
    QTest::newRow("a header cell while idle") << "" << QPoint(0, 3) << F::Idle << QPoint(1, 1) << "";
}

void GridEditorTest::clicks()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, cell);
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Alt"));
    pressKeys(keys);
    click(w.grid, inCell(w.grid, cell.x(), cell.y()));
    QFETCH(EditorForm, form);
    QFETCH(QPoint, current);
    QFETCH(QString, selected);
    QVERIFY2(w.grid->editorForm() == form, formName(w.grid->editorForm()));
    QCOMPARE(w.grid->currentCell(), current);
    if (keys.contains(u'x'))
        QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Altx"));
    if (form == EditorForm::Editing) {
        TInplaceEdit *editor = w.grid->editor();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->selectedText(), selected);
        QCOMPARE(w.grid->boundCell(), current);
    } else if (TInplaceEdit *editor = w.grid->editor()) {
        QVERIFY(!editor->isVisible());
        QVERIFY(w.grid->hasFocus());
    }
}

void GridEditorTest::pressesOffTheCells_data()
{
    QTest::addColumn<QPoint>("at"); // in the grid's own coordinates: 788 x 505, the border 2 wide
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");

    QTest::newRow("the border's outer ring, left") << QPoint(0, 200) << Qt::LeftButton << false;
    QTest::newRow("the border's inner ring, top") << QPoint(300, 1) << Qt::LeftButton << false;
    QTest::newRow("the border, right") << QPoint(787, 100) << Qt::LeftButton << false;
    QTest::newRow("the border, bottom") << QPoint(400, 503) << Qt::RightButton << false;
    QTest::newRow("the border's corner") << QPoint(1, 1) << Qt::LeftButton << true;
    QTest::newRow("the square between the bars") << QPoint(778, 494) << Qt::LeftButton << false;
    QTest::newRow("the square, right button") << QPoint(771, 487) << Qt::RightButton << false;
    QTest::newRow("the square, double click") << QPoint(785, 500) << Qt::LeftButton << true;
}

// The sunken border and the square between the scroll bars are no cells: a press there neither
// stores and hides the editor nor, at its release, brings it back reloaded. The caret stays.
void GridEditorTest::pressesOffTheCells()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);
    GridWindow w;
    QVERIFY(w.showActive());
    QVERIFY(!w.grid->clientRect().contains(at));
    QVERIFY(!w.grid->childAt(at));
    pressKeys(QStringLiteral("Right Down F2 'Guete-Tag' Left*2 Shift+Left"));
    TInplaceEdit *editor = w.grid->editor();
    QCOMPARE(editor->selectedText(), QStringLiteral("T"));
    if (doubleClick)
        gridtesting::doubleClick(w.grid, at);
    else
        click(w.grid, at, button);
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->cellText(), QStringLiteral("Guete-Tag"));
    QCOMPARE(editor->selectedText(), QStringLiteral("T"));
    QCOMPARE(editor->caretPosition(), 6);
    QCOMPARE(w.grid->currentCell(), QPoint(2, 2));
}

// The second click comes on the editor that the first one opened, and selects the word under
// the pointer.
void GridEditorTest::doubleClickSelectsAWord()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const QString text = QStringLiteral("Guete Tag Wält");
    w.grid->SetCellText(1, 1, text);
    const QFontMetrics metrics(w.grid->font());
    const QPoint onTag(2 + metrics.horizontalAdvance(QStringLiteral("Guete T")), 8);
    doubleClick(w.grid, inCell(w.grid, 1, 1, onTag));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->selectedText(), QStringLiteral("Tag"));
    QCOMPARE(w.grid->CellText(1, 1), text);

    // Two clicks apart are no double click: the second places the caret.
    GridWindow apart;
    QVERIFY(apart.showActive());
    apart.grid->SetCellText(1, 1, text);
    click(apart.grid, inCell(apart.grid, 1, 1, onTag));
    QCOMPARE(apart.grid->editor()->selectedText(), text);
    click(apart.grid->editor(), onTag + QPoint(-2, 0));
    QCOMPARE(apart.grid->editor()->selectedText(), QString());
}

void GridEditorTest::doubleClickOnAClosedCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word"); // double-clicked where the grid draws it, its second letter
    QTest::addColumn<int>("line");     // the line the editor shows then
    QTest::newRow("a word near the start of a text wider than the cell")
        << "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk"
        << "bbbb" << 0;
    QTest::newRow("a word on the first of two lines") << "eins zwei\r\ndrei vier"
                                                      << "zwei" << 0;
    QTest::newRow("a word after a line break, drawn on one line with it") << "a\r\nbb cc dd ee"
                                                                          << "cc" << 1;
}

// The first click of a double click on a closed current cell opens the editor, which scrolls
// its text to show the caret at the end; the second selects the word that was under the pointer
// as the grid drew the cell before the first.
void GridEditorTest::doubleClickOnAClosedCell()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, line);
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, text);
    const qsizetype at = text.indexOf(word);
    const int x = TInplaceEdit::textInset + drawnWidth(w.grid, text.left(at + 1)) + 1;
    QVERIFY(x < 70);
    doubleClick(w.grid, inCell(w.grid, 1, 1, QPoint(x, 8)));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->selectedText(), word);
    QCOMPARE(editor->shownLine(), line);
    // On the first line the word stays where it was drawn.
    if (line == 0)
        QCOMPARE(editor->firstShown(), 0);
    QCOMPARE(w.grid->CellText(1, 1), text);
}

// After a double click the button held down extends the selection by whole words, either way
// from the word double-clicked.
void GridEditorTest::dragAfterADoubleClickSelectsWords()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const QString text = QStringLiteral("ab cd ef gh");
    w.grid->SetCellText(1, 1, text);
    pressKeys(QStringLiteral("F2"));
    TInplaceEdit *editor = w.grid->editor();
    QVERIFY(drawnWidth(w.grid, text) < editor->width() - 2 * TInplaceEdit::textInset);
    auto xOf = [&](const QString &before) { return TInplaceEdit::textInset + drawnWidth(w.grid, before) + 1; };
    sendLeft(editor, QEvent::MouseButtonDblClick, xOf(QStringLiteral("ab c")));
    QCOMPARE(editor->selectedText(), QStringLiteral("cd"));
    const struct
    {
        const char *what;
        QString pointerAfter; // the pointer goes onto the character after this
        QString selected;
        int caret;
    } steps[] = {
        {"onto the first letter of a word to the right", QStringLiteral("ab cd "), QStringLiteral("cd ef"), 8},
        {"onto the last letter of the text", QStringLiteral("ab cd ef g"), QStringLiteral("cd ef gh"), 11},
        {"back onto the double-clicked word", QStringLiteral("ab "), QStringLiteral("cd"), 5},
        {"onto the last letter of a word to the left", QStringLiteral("a"), QStringLiteral("ab cd"), 0},
    };
    for (const auto &step : steps) {
        sendLeft(editor, QEvent::MouseMove, xOf(step.pointerAfter));
        QVERIFY2(editor->selectedText() == step.selected,
                 qPrintable(QStringLiteral("%1: \"%2\"").arg(step.what, editor->selectedText())));
        QVERIFY2(editor->caretPosition() == step.caret, step.what);
    }
    sendLeft(editor, QEvent::MouseButtonRelease, xOf(QStringLiteral("a")));
    // Released, the pointer moves on without selecting.
    sendLeft(editor, QEvent::MouseMove, xOf(QStringLiteral("ab cd ef g")));
    QCOMPARE(editor->selectedText(), QStringLiteral("ab cd"));
    QCOMPARE(w.grid->CellText(1, 1), text);
}

void GridEditorTest::dragHeldPastAnEdge_data()
{
    QTest::addColumn<QString>("keys"); // after F2 on the alphabet
    QTest::addColumn<int>("pressAt");  // in the editor, and then held at...
    QTest::addColumn<int>("outside");
    QTest::newRow("right") << "Home" << 10 << 75 + 20;
    QTest::newRow("left") << "" << 60 << -20;
}

// A drag held still past an edge of the text goes on selecting and scrolling by itself, until
// the pointer comes back or the button is released.
void GridEditorTest::dragHeldPastAnEdge()
{
    QFETCH(QString, keys);
    QFETCH(int, pressAt);
    QFETCH(int, outside);
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, alphabet);
    pressKeys(QStringLiteral("F2 ") + keys);
    TInplaceEdit *editor = w.grid->editor();
    const int direction = outside > 0 ? 1 : -1;
    press(editor, QPoint(pressAt, 8));
    const qsizetype anchor = editor->caretPosition();
    move(editor, QPoint(outside, 8));
    const qsizetype caretAfterMove = editor->caretPosition();
    const qsizetype firstAfterMove = editor->firstShown();
    // Held still, three characters further on by now.
    QTRY_VERIFY2((editor->caretPosition() - caretAfterMove) * direction >= 3,
                 qPrintable(QString::number(editor->caretPosition())));
    QVERIFY((editor->firstShown() - firstAfterMove) * direction >= 3);
    QCOMPARE(editor->selectionAnchor(), anchor);
    // Back inside, it stops.
    move(editor, QPoint(37, 8));
    const qsizetype inside = editor->caretPosition();
    QTest::qWait(400);
    QCOMPARE(editor->caretPosition(), inside);
    // Out again it goes on, and released it stops where it was.
    move(editor, QPoint(outside, 8));
    const qsizetype outAgain = editor->caretPosition();
    QTRY_VERIFY((editor->caretPosition() - outAgain) * direction >= 2);
    release(editor, QPoint(outside, 8));
    const qsizetype released = editor->caretPosition();
    QTest::qWait(400);
    QCOMPARE(editor->caretPosition(), released);
    QCOMPARE(editor->selectionAnchor(), anchor);
    QCOMPARE(editor->selectedText(), alphabet.mid(std::min(anchor, released), std::abs(released - anchor)));
    QCOMPARE(w.grid->CellText(1, 1), alphabet);
}

// After a double click, held past the edge, the selection grows by words.
void GridEditorTest::dragHeldPastAnEdgeByWords()
{
    GridWindow w;
    QVERIFY(w.showActive());
    const QString text = QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk");
    w.grid->SetCellText(1, 1, text);
    pressKeys(QStringLiteral("F2 Home"));
    TInplaceEdit *editor = w.grid->editor();
    const int onB = TInplaceEdit::textInset + drawnWidth(w.grid, QStringLiteral("aaaa b")) + 1;
    sendLeft(editor, QEvent::MouseButtonDblClick, onB);
    QCOMPARE(editor->selectedText(), QStringLiteral("bbbb"));
    sendLeft(editor, QEvent::MouseMove, editor->width() + 20);
    // Every caret seen on the way stands between a word and a blank.
    QSet<qsizetype> carets;
    QElapsedTimer waited;
    waited.start();
    while (editor->caretPosition() < text.size() && waited.elapsed() < 10000) {
        carets.insert(editor->caretPosition());
        QTest::qWait(5);
    }
    sendLeft(editor, QEvent::MouseButtonRelease, editor->width() + 20);
    QCOMPARE(editor->selectedText(), text.mid(5));
    QVERIFY2(carets.size() >= 3, qPrintable(QString::number(carets.size())));
    for (const qsizetype caret : std::as_const(carets)) {
        const bool between = caret == text.size() || (text.at(caret) == u' ') != (text.at(caret - 1) == u' ');
        QVERIFY2(between, qPrintable(QStringLiteral("the caret at %1").arg(caret)));
    }
}

void GridEditorTest::noEmptyRoomWhileTextIsHidden_data()
{
    QTest::addColumn<QString>("keys"); // after F2 on the alphabet
    QTest::newRow("Backspace at the end") << "End Backspace*8";
    QTest::newRow("Delete of a selection at the end") << "Shift+Left*8 Del";
    QTest::newRow("cut of a selection at the end") << "Shift+Left*8 Ctrl+X";
}

// After a deletion at the end of a long line the view comes back, so that no room is left
// empty at the right while text is hidden at the left.
void GridEditorTest::noEmptyRoomWhileTextIsHidden()
{
    QFETCH(QString, keys);
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(1000); });
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, alphabet);
    pressKeys(QStringLiteral("F2 ") + keys);
    TInplaceEdit *editor = w.grid->editor();
    const QString text = alphabet.left(28);
    QCOMPARE(editor->cellText(), text);
    QCOMPARE(w.grid->CellText(1, 1), text);
    const int room = editor->width() - 2 * TInplaceEdit::textInset;
    const qsizetype first = editor->firstShown();
    // Text is still hidden, and one character more of it would not fit beside the caret.
    QVERIFY2(first > 0, qPrintable(QString::number(first)));
    QVERIFY2(drawnWidth(w.grid, text.mid(first)) < room, qPrintable(QString::number(first)));
    QVERIFY2(drawnWidth(w.grid, text.mid(first - 1)) >= room, qPrintable(QString::number(first)));
    // On screen the text reaches the caret at the right, through the right half of the box.
    const QRect box = editor->geometry();
    const QImage picture = w.picture().copy(box);
    const int caretX = TInplaceEdit::textInset + drawnWidth(w.grid, text.mid(first));
    int inkedColumns = 0;
    for (int x = box.width() / 2; x < caretX; ++x) {
        for (int y = 0; y < box.height(); ++y) {
            if (picture.pixelColor(x, y) == black) {
                ++inkedColumns;
                break;
            }
        }
    }
    QVERIFY2(inkedColumns >= (caretX - box.width() / 2) / 2, qPrintable(QString::number(inkedColumns)));
}

void GridEditorTest::contextMenuAtTheCaret_data()
{
    QTest::addColumn<int>("key"); // 0: the window's request for a menu by keyboard
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("the Menu key's request, as the platform makes it") << 0 << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// The keyboard opens the text box's menu at the caret. The Menu key comes from the platform as
// a request for a menu by keyboard, which only the desktop tests see arise from the key.
void GridEditorTest::contextMenuAtTheCaret()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Grüezi"));
    pressKeys(QStringLiteral("F2 Left*3"));
    TInplaceEdit *editor = w.grid->editor();
    // The caret's place, as the editor tells an input method.
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(editor, &query);
    const QRect caret = query.value(Qt::ImCursorRectangle).toRect();
    QCOMPARE(caret.left(), TInplaceEdit::textInset + drawnWidth(w.grid, QStringLiteral("Grü")));
    if (key == 0) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        QCoreApplication::sendEvent(w.window->windowHandle(), &request);
    } else {
        QTest::keyClick(w.window->windowHandle(), Qt::Key(key), modifiers);
    }
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    const auto closeMenu = qScopeGuard([menu] { menu->close(); });
    QCOMPARE(menu->pos(), editor->mapToGlobal(caret.center()));
    QVERIFY(menu->actions().size() >= 5);
    QCOMPARE(editor->cellText(), QStringLiteral("Grüezi"));
}

// A modal dialog in between changes nothing in the editor: the focus comes back to it with
// its text, caret and selection.
void GridEditorTest::dialogLeavesTextCaretAndSelection()
{
    GridWindow w;
    QVERIFY(w.showActive());
    w.grid->SetCellText(1, 1, QStringLiteral("Alt"));
    pressKeys(QStringLiteral("F2 'ix' Left Shift+Left"));
    TInplaceEdit *editor = w.grid->editor();
    QCOMPARE(editor->selectedText(), QStringLiteral("i"));
    // Answered "Nei" once the dialog is the active window, or after a while without that.
    bool dialogShown = false;
    QElapsedTimer waited;
    waited.start();
    QTimer answer;
    connect(&answer, &QTimer::timeout, Form2, [&] {
        dialogShown = Form2->isVisible() && QApplication::activeWindow() == Form2;
        if (dialogShown || waited.elapsed() > 5000)
            Form2->setModalResult(mrNo);
    });
    answer.start(5);
    QCOMPARE(Form2->showModal(), 7);
    answer.stop();
    QVERIFY(dialogShown);
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    QCOMPARE(editor->cellText(), QStringLiteral("Altix"));
    QCOMPARE(editor->selectionAnchor(), 4);
    QCOMPARE(editor->caretPosition(), 3);
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Altix"));
    pressKeys(QStringLiteral("'a'"));
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("Altax"));
}

void GridEditorTest::menusLeaveTheGridAlone_data()
{
    QTest::addColumn<QString>("keys");  // what the grid is given first
    QTest::addColumn<QString>("steps"); // "click:TITLE" on the bar, or "key:KEY" to the menu or the bar

    const QString editing = QStringLiteral("Right Down F2 'Guete-Tag' Left*2 Shift+Left");
    const QString cells = QStringLiteral("Right Down Shift+Down*2 Shift+Right");
    const QString mouseThenEsc = QStringLiteral("click:Datei1 key:Esc key:Esc");
    const QString throughMenus = QStringLiteral(
        "click:Datei1 key:Down key:Down key:Right key:Down key:Left key:Esc key:Esc");
    const QString altMode = QStringLiteral("key:Alt key:Right key:Right key:Down key:Esc key:Esc");
    const QString altLetter = QStringLiteral("key:Alt+D key:Esc key:Esc");
    const QString clickTwice = QStringLiteral("click:Datei1 click:Datei1");
    QTest::newRow("editor: mouse opens, Esc, Esc") << editing << mouseThenEsc;
    QTest::newRow("editor: through the menus") << editing << throughMenus;
    QTest::newRow("editor: Alt, titles, a menu, Esc, Esc") << editing << altMode;
    QTest::newRow("editor: Alt+D, Esc, Esc") << editing << altLetter;
    QTest::newRow("editor: a title clicked twice") << editing << clickTwice;
    QTest::newRow("cells: mouse opens, Esc, Esc") << cells << mouseThenEsc;
    QTest::newRow("cells: through the menus") << cells << throughMenus;
    QTest::newRow("cells: Alt, titles, a menu, Esc, Esc") << cells << altMode;
    QTest::newRow("cells: Alt+D, Esc, Esc") << cells << altLetter;
    // A press on a line that changes nothing leaves the editor hidden with editing mode on.
    QTest::newRow("suspended editor: mouse opens, Esc, Esc") << editing + QStringLiteral(" Line") << mouseThenEsc;
}

// The menu loop takes no focus from the window's control: opening menus, moving through them
// and leaving them changes no pixel of the grid. The current cell keeps its focus rectangle,
// and the editor its text, caret and selection.
void GridEditorTest::menusLeaveTheGridAlone()
{
    QFETCH(QString, keys);
    QFETCH(QString, steps);
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(1000); });
    const std::unique_ptr<TForm1> window = freshMainWindow();
    TStringGrid *grid = window->StringGrid1;
    TMenuBar *bar = window->findChild<TMenuBar *>();
    QVERIFY(bar);
    // Whatever a row that failed half-way left open is closed the hard way.
    const auto leaveMenus = qScopeGuard([bar] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QApplication::focusWidget() == bar)
            QTest::keyClick(bar, Qt::Key_Escape);
    });
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    grid->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(grid->hasFocus());
    grid->CloseEditor();
    pressKeys(QStringLiteral("Ctrl+Home"));
    QCOMPARE(grid->editorForm(), EditorForm::Idle);
    const bool lineToo = keys.endsWith(QStringLiteral(" Line"));
    pressKeys(lineToo ? keys.chopped(5) : keys);
    if (lineToo) {
        // Column 3's line, pressed and let go where it was.
        const QPoint line = grid->clientOrigin() + QPoint(76 * 3 + 75, 8);
        press(grid, line);
        release(grid, line);
        QCOMPARE(grid->editorForm(), EditorForm::Suspended);
    }
    const EditorForm form = grid->editorForm();
    TInplaceEdit *editor = grid->editor();
    const QString text = editor ? editor->cellText() : QString();
    const qsizetype caret = editor ? editor->caretPosition() : -1;
    const qsizetype anchor = editor ? editor->selectionAnchor() : -1;
    const QWidget *focus = QApplication::focusWidget();
    settle();
    const QImage before = onScreen(grid);
    QVERIFY(screenAgainstFullRepaint(grid).isEmpty());

    for (const QString &step : steps.split(u' ')) {
        const QString what = step.section(u':', 1);
        if (step.startsWith(QStringLiteral("click:"))) {
            QAction *title = bar->findChild<QAction *>(what);
            QVERIFY2(title, qPrintable(what));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        } else {
            QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                : QApplication::focusWidget();
            QVERIFY(target);
            if (what == u"Alt")
                QTest::keyClick(target, Qt::Key_Alt, Qt::AltModifier);
            else if (what == u"Alt+D")
                QTest::keyClick(target, Qt::Key_D, Qt::AltModifier);
            else
                QTest::keyClick(target, Qt::Key(keystrokes::strokes(what).first().key));
        }
        settle();
        const QImage now = onScreen(grid);
        if (const std::optional<QPoint> at = firstDifference(now, before))
            QFAIL(qPrintable(QStringLiteral("after %1: the grid's pixel %2 changed").arg(step, describe(*at))));
        QCOMPARE(grid->editorForm(), form);
        if (editor) {
            QCOMPARE(editor->cellText(), text);
            QCOMPARE(editor->caretPosition(), caret);
            QCOMPARE(editor->selectionAnchor(), anchor);
        }
    }
    QVERIFY2(!QApplication::activePopupWidget() && !bar->activeAction(), "the menus are left");
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    QVERIFY(screenAgainstFullRepaint(grid).isEmpty());
}

// Another window taking the focus from a showing editor leaves it as it is.
void GridEditorTest::otherWindowWhileEditing()
{
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("'ab' Left"));
    TInplaceEdit *editor = w.grid->editor();
    QWidget other;
    other.resize(100, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->cellText(), QStringLiteral("ab"));
    QCOMPARE(editor->caretPosition(), 1);
}

// The grid itself losing the focus to another window stores and hides the editor; coming back
// brings it back, reloaded.
void GridEditorTest::otherWindowWhileOutOfView()
{
    GridWindow w;
    QVERIFY(w.showActive());
    pressKeys(QStringLiteral("'q' Ctrl+Down"));
    QCOMPARE(w.grid->editorForm(), EditorForm::OutOfView);
    QVERIFY(w.grid->hasFocus());
    QWidget other;
    other.resize(100, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(w.grid->editorForm(), EditorForm::Suspended);
    QCOMPARE(w.grid->CellText(1, 1), QStringLiteral("q"));
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QTRY_COMPARE(w.grid->editorForm(), EditorForm::OutOfView);
    pressKeys(QStringLiteral("Ctrl+Up"));
    QCOMPARE(w.grid->editorForm(), EditorForm::Editing);
    QVERIFY(w.grid->editor()->hasFocus());
    QCOMPARE(w.grid->editor()->selectedText(), QStringLiteral("q"));
}

int main(int argc, char **argv)
{
    Application app(argv[0]);
    GridEditorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "grideditor_test.moc"
