// What a screen reader learns of the grid and the menu bar, asked through Qt's accessibility interfaces as the
// platform's bridge asks them: the table's shape and headers, cells' texts, places and states,
// the selection, the focused child and the editor inside its cell. The offscreen platform has no
// bridge; telling Qt that a reader listens makes the toolkit describe its controls.

#include "accessibility/accessibility.h"
#include "application/application.h"
#include "controls/menubar.h"
#include "gridtesting.h"
#include "gridwidget/inplaceedit.h"

#include <QAccessible>
#include <QMenu>

using namespace gridtesting;

namespace {

QAccessibleInterface *describe(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The grid's column and row of a cell, from its place among the table's children, which are all
// cells, headers included, row by row.
QPoint placeOf(QAccessibleInterface *cell)
{
    if (!cell || !cell->parent())
        return QPoint(-1, -1);
    const int index = cell->parent()->indexOfChild(cell);
    return index < 0 ? QPoint(-1, -1) : QPoint(index % 32, index / 32);
}

// The cell at a column and row of the grid: the table's rows and columns are the data cells'.
QAccessibleInterface *gridCell(QAccessibleTableInterface *table, int column, int row)
{
    return table->cellAt(row - 1, column - 1);
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tableShapeAndHeaders();
    void cellsReadTheirTexts();
    void cellsLieWhereTheyAreDrawn();
    void selectionAndFocusedChild();
    void editorIsATextInItsCell();
    void menuBarShowsItsTitles();
};

void AccessibilityTest::initTestCase()
{
    accessibility::install();
    QAccessible::setActive(true);
}

void AccessibilityTest::tableShapeAndHeaders()
{
    GridWindow w;
    QAccessibleInterface *grid = describe(w.grid);
    QVERIFY(grid);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    // The data cells make the table; the header row and column are its headers, not cells.
    QCOMPARE(table->columnCount(), 31);
    QCOMPARE(table->rowCount(), 298);
    QCOMPARE(grid->childCount(), 32 * 299);

    struct Row
    {
        const char *name;
        QPoint cell;
        QAccessible::Role role;
        QPoint columnHeader;
        QPoint rowHeader;
        // The number a header bears, though it shows blank.
        const char *headerName;
    };
    const Row rows[] = {
        {"corner", {0, 0}, QAccessible::ColumnHeader, {0, 0}, {0, 0}, ""},
        {"column header", {3, 0}, QAccessible::ColumnHeader, {3, 0}, {0, 0}, "3"},
        {"row header", {0, 5}, QAccessible::RowHeader, {0, 0}, {0, 5}, "5"},
        {"data cell", {3, 5}, QAccessible::Cell, {3, 0}, {0, 5}, nullptr},
        {"last cell", {31, 298}, QAccessible::Cell, {31, 0}, {0, 298}, nullptr},
    };
    for (const Row &row : rows) {
        const int index = row.cell.y() * 32 + row.cell.x();
        QAccessibleInterface *cell = grid->child(index);
        QVERIFY2(cell && cell->isValid(), row.name);
        QCOMPARE(cell->role(), row.role);
        QCOMPARE(placeOf(cell), row.cell);
        QCOMPARE(cell->parent(), grid);
        // The same cell each time it is asked for, and the table's child at its index.
        QCOMPARE(grid->child(index), cell);
        QCOMPARE(grid->indexOfChild(cell), index);
        const bool isData = row.role == QAccessible::Cell;
        if (isData) {
            QCOMPARE(gridCell(table, row.cell.x(), row.cell.y()), cell);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), row.cell.x() - 1);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row.cell.y() - 1);
        } else {
            QCOMPARE(cell->text(QAccessible::Name), QString::fromLatin1(row.headerName));
        }
        const QList<QAccessibleInterface *> columnHeaders = cell->tableCellInterface()->columnHeaderCells();
        const QList<QAccessibleInterface *> rowHeaders = cell->tableCellInterface()->rowHeaderCells();
        QVERIFY2(columnHeaders.size() == 1 && rowHeaders.size() == 1, row.name);
        QCOMPARE(placeOf(columnHeaders.first()), row.columnHeader);
        QCOMPARE(placeOf(rowHeaders.first()), row.rowHeader);
    }
    QVERIFY(!table->cellAt(298, 0));
    QVERIFY(!table->cellAt(0, 31));
    QVERIFY(!table->cellAt(-1, 0));
    QVERIFY(!grid->child(32 * 299));
}

void AccessibilityTest::cellsReadTheirTexts()
{
    GridWindow w;
    QAccessibleTableInterface *table = describe(w.grid)->tableInterface();
    w.grid->SetCellText(2, 3, QStringLiteral("Bärn"));
    QAccessibleInterface *cell = gridCell(table, 2, 3);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Bärn"));
    QCOMPARE(cell->text(QAccessible::Value), QStringLiteral("Bärn"));
    // A reader may set a data cell's text, as the editor would; header cells stay blank.
    cell->setText(QAccessible::Value, QStringLiteral("Thun"));
    QCOMPARE(w.grid->CellText(2, 3), QStringLiteral("Thun"));
    cell->tableCellInterface()->columnHeaderCells().first()->setText(QAccessible::Value, QStringLiteral("Kopf"));
    QCOMPARE(w.grid->CellText(2, 0), QString());
}

void AccessibilityTest::cellsLieWhereTheyAreDrawn()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QAccessibleInterface *grid = describe(w.grid);
    QAccessibleTableInterface *table = grid->tableInterface();
    const QPoint origin = w.grid->mapToGlobal(w.grid->clientOrigin());

    struct Row
    {
        const char *name;
        QPoint cell;
        QRect onScreen; // relative to the client area's origin; empty when out of view
    };
    const Row rows[] = {
        {"first data cell", {1, 1}, {76, 17, 75, 16}},
        {"header of column 2", {2, 0}, {152, 0, 75, 16}},
        {"cut column 10", {10, 3}, {760, 51, 8, 16}},
        {"out of view", {20, 40}, {}},
    };
    for (const Row &row : rows) {
        QAccessibleInterface *cell = grid->child(row.cell.y() * 32 + row.cell.x());
        const QRect expected = row.onScreen.isEmpty() ? QRect() : row.onScreen.translated(origin);
        QCOMPARE(cell->rect(), expected);
        QCOMPARE(bool(cell->state().invisible), row.onScreen.isEmpty());
        if (!row.onScreen.isEmpty())
            QCOMPARE(placeOf(grid->childAt(expected.center().x(), expected.center().y())), row.cell);
    }

    // Sizes follow a change of width, as a sizing drag makes it.
    w.grid->SetColumnWidth(1, 40);
    QCOMPARE(gridCell(table, 1, 1)->rect(), QRect(origin + QPoint(76, 17), QSize(40, 16)));
    QCOMPARE(gridCell(table, 2, 1)->rect(), QRect(origin + QPoint(117, 17), QSize(75, 16)));
}

void AccessibilityTest::selectionAndFocusedChild()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QAccessibleInterface *grid = describe(w.grid);
    QAccessibleTableInterface *table = grid->tableInterface();
    QCOMPARE(placeOf(grid->focusChild()), QPoint(1, 1));
    QVERIFY(grid->focusChild()->state().focused);

    // Shift+Down three times: column 2's rows 2 to 5, the current cell the last.
    w.grid->SetCurrentCell(2, 2, false);
    pressKeys(QStringLiteral("Shift+Down Shift+Down Shift+Down"));
    QCOMPARE(placeOf(grid->focusChild()), QPoint(2, 5));
    QCOMPARE(table->selectedCellCount(), 4);
    QList<QPoint> selected;
    for (QAccessibleInterface *cell : table->selectedCells())
        selected.append(placeOf(cell));
    QCOMPARE(selected, (QList<QPoint> {{2, 2}, {2, 3}, {2, 4}, {2, 5}}));
    QVERIFY(gridCell(table, 2, 3)->state().selected);
    QVERIFY(!gridCell(table, 3, 3)->state().selected);
    QVERIFY(!gridCell(table, 2, 2)->state().focused);
    QVERIFY(gridCell(table, 2, 5)->state().focused);
    QVERIFY(table->selectedColumns().isEmpty());
    QVERIFY(table->selectedRows().isEmpty());

    // Ctrl+End: the far corner is the focused child, in view.
    pressKeys(QStringLiteral("Ctrl+End"));
    QAccessibleInterface *corner = grid->focusChild();
    QCOMPARE(placeOf(corner), QPoint(31, 298));
    QVERIFY(!corner->rect().isEmpty());
    QVERIFY(grid->rect().contains(corner->rect()));
}

void AccessibilityTest::editorIsATextInItsCell()
{
    GridWindow w;
    QVERIFY(w.showActive());
    QAccessibleInterface *grid = describe(w.grid);
    QAccessibleTableInterface *table = grid->tableInterface();
    w.grid->SetCellText(1, 1, QStringLiteral("Aare"));
    QAccessibleInterface *cell = gridCell(table, 1, 1);
    QCOMPARE(cell->childCount(), 0);

    pressKeys(QStringLiteral("F2"));
    QTRY_VERIFY(w.grid->editor() && w.grid->editor()->hasFocus());
    QAccessibleInterface *editor = grid->focusChild();
    QVERIFY(editor);
    QCOMPARE(editor->object(), w.grid->editor());
    QCOMPARE(editor->role(), QAccessible::EditableText);
    QCOMPARE(editor->parent(), cell);
    QCOMPARE(cell->childCount(), 1);
    QCOMPARE(cell->child(0), editor);
    QAccessibleTextInterface *text = editor->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Aare"));
    // F2 puts the caret at the end of the text, with nothing selected.
    QCOMPARE(text->cursorPosition(), 4);
    QCOMPARE(text->selectionCount(), 0);
    pressKeys(QStringLiteral("Shift+Left Shift+Left"));
    QCOMPARE(text->cursorPosition(), 2);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(QPoint(start, end), QPoint(2, 4));
    QCOMPARE(text->text(start, end), QStringLiteral("re"));

    // Enter stores and closes: the cell is the focused child again and has no child.
    pressKeys(QStringLiteral("Enter"));
    QTRY_VERIFY(w.grid->hasFocus());
    QCOMPARE(grid->focusChild(), cell);
    QCOMPARE(cell->childCount(), 0);
}

void AccessibilityTest::menuBarShowsItsTitles()
{
    const std::unique_ptr<TForm1> form = freshMainWindow();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TMenuBar *bar = form->menuBarWidget();
    QVERIFY(bar);
    const auto leaveMenus = qScopeGuard([bar] { bar->leaveMenuMode(); });
    QAccessibleInterface *iface = describe(bar);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::MenuBar);
    QCOMPARE(iface->parent(), describe(form.get()));

    struct Title
    {
        const char *name;
        const char *accelerator;
    };
    const Title titles[] = {
        {"Datei", "Alt+D"},  {"Bearbeite", "Alt+B"}, {"Asicht", "Alt+A"},    {"ifüäge", ""},
        {"Format", "Alt+F"}, {"Äxtras", ""},         {"Fäischtär", "Alt+F"}, {"Hiuf", ""},
    };
    QCOMPARE(iface->childCount(), int(std::size(titles)));
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *title = iface->child(i);
        const QString what = QString::fromUtf8(titles[i].name);
        QVERIFY2(title && title->isValid(), qPrintable(what));
        QCOMPARE(title->role(), QAccessible::MenuItem);
        QCOMPARE(title->text(QAccessible::Name), what);
        QCOMPARE(title->text(QAccessible::Accelerator), QString::fromUtf8(titles[i].accelerator));
        QCOMPARE(title->parent(), iface);
        QCOMPARE(iface->indexOfChild(title), i);
        QAction *action = bar->actions().at(i);
        QCOMPARE(title->object(), action);
        const QRect place = bar->actionGeometry(action);
        QCOMPARE(title->rect(), QRect(bar->mapToGlobal(place.topLeft()), place.size()));
        QCOMPARE(iface->childAt(title->rect().center().x(), title->rect().center().y()), title);
        const QAccessible::State state = title->state();
        QVERIFY2(state.hasPopup && state.collapsed && !state.expanded && !state.disabled && !state.invisible,
                 qPrintable(what));
        QVERIFY2(!state.hotTracked && !state.focused, qPrintable(what));
        // Its child is the menu it opens.
        QCOMPARE(title->childCount(), 1);
        QCOMPARE(title->child(0)->object(), static_cast<QObject *>(action->menu()));
        QCOMPARE(title->child(0)->role(), QAccessible::PopupMenu);
        QCOMPARE(iface->indexOfChild(title->child(0)), i);
        QAccessibleActionInterface *actions = title->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList {QAccessibleActionInterface::showMenuAction()});
    }

    // The action opens the title's menu, as a click does.
    QAccessibleInterface *edit = iface->child(1);
    edit->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QMenu *menu = bar->actions().at(1)->menu();
    QTRY_VERIFY(menu->isVisible() && QApplication::activePopupWidget() == menu);
    QVERIFY(edit->state().expanded && edit->state().hotTracked);
    bar->leaveMenuMode();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(edit->state().collapsed);

    // In keyboard mode the highlighted title has the focus.
    bar->toggleKeyboardMode();
    QVERIFY(iface->child(0)->state().focused);
    QVERIFY(!iface->child(1)->state().focused);
    bar->toggleKeyboardMode();
    QVERIFY(!iface->child(0)->state().focused);
}

// The program's application object, which the main window's description needs.
int main(int argc, char **argv)
{
    Application app(argv[0]);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
