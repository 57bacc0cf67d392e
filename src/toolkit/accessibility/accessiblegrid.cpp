#include "accessibility/accessiblegrid.h"

#include "accessibility/textboundaries.h"
#include "gridwidget/inplaceedit.h"
#include "gridwidget/stringgrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace accessibility {
namespace {

class AccessibleGrid;

// The text interface's answers that only read: a piece of the text at, before or after an
// offset, asked of the text as it stands at that moment.
class ReadText : public QAccessibleTextInterface
{
public:
    virtual QString wholeText() const = 0;

    QString text(int startOffset, int endOffset) const override
    {
        const QString whole = wholeText();
        if (startOffset < 0 || startOffset > whole.size())
            return QString();
        if (endOffset < 0 || endOffset > whole.size())
            endOffset = int(whole.size());
        return whole.mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(wholeText().size()); }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return textPiece(wholeText(), TextPiece::At, boundary, offset, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return textPiece(wholeText(), TextPiece::Before, boundary, offset, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return textPiece(wholeText(), TextPiece::After, boundary, offset, startOffset, endOffset);
    }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    // The text has one look throughout: one run without attributes.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        return QString();
    }
};

// One cell of the grid. Cells are no widgets: the table makes each the first time a reader asks
// for it and keeps it until the grid goes. The table's rows and columns are the data cells'; the
// header row and column are the headers, named by the numbers of the data columns and rows they
// head, though they show blank. A cell's text, a header's name, reads as a text that a reader may
// not select: a reader that looks for selected text from the editor on walks the cells only as far
// as the next header.
class AccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public ReadText
{
public:
    AccessibleCell(AccessibleGrid *table, TStringGrid *grid, QPoint cell) : m_table(table), m_grid(grid), m_cell(cell)
    { }

    bool isValid() const override { return m_grid && inGrid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override;
    // The editor, while it is over this cell, is the cell's one child.
    QAccessibleInterface *child(int index) const override
    {
        TInplaceEdit *editor = editorHere();
        return index == 0 && editor ? QAccessible::queryAccessibleInterface(editor) : nullptr;
    }
    int childCount() const override { return editorHere() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        TInplaceEdit *editor = editorHere();
        return editor && child && child->object() == editor ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *editor = child(0);
        return editor && editor->rect().contains(x, y) ? editor : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        // The current cell, when empty, says so: a reader that reads the cell's row when it moves
        // onto another row hears nothing of empty cells, but it speaks the description of the one
        // it is on. The other cells of the row say nothing, so that a reader that speaks every
        // cell's description in a row does not say it for each.
        // It also says when it stretches a selection of more than itself. Readers take a cell's
        // selected state as it is when they come to the cell, and a cell that the keys add to the
        // selection is already selected by then, so its state alone is never heard as a change.
        if (t == QAccessible::Description)
            return isValid() && isDataCell() && m_grid->currentCell() == m_cell ? currentCellDescription() : QString();
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return QString();
        if (t == QAccessible::Name && !isDataCell())
            return headerName();
        return m_grid->CellText(m_cell.x(), m_cell.y());
    }
    QString currentCellDescription() const
    {
        QStringList words;
        if (wholeText().isEmpty())
            words.append(QStringLiteral("leer"));
        if (m_grid->selection().size() != QSize(1, 1))
            words.append(QStringLiteral("ausgewählt"));
        return words.join(QStringLiteral(", "));
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (isValid() && t == QAccessible::Value && isDataCell())
            m_grid->SetCellText(m_cell.x(), m_cell.y(), text);
    }

    // The cell's content on the screen; empty while it is out of view.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect area = m_grid->CellArea(m_cell.x(), m_cell.y());
        if (area.isEmpty())
            return QRect();
        return QRect(m_grid->mapToGlobal(m_grid->clientOrigin() + area.topLeft()), area.size());
    }

    QAccessible::Role role() const override
    {
        if (m_cell.y() < fixedRows())
            return QAccessible::ColumnHeader;
        if (m_cell.x() < fixedColumns())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (rect().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (isDataCell()) {
            s.focusable = true;
            s.selectable = true;
            s.extSelectable = true;
            s.editable = true;
            s.selected = isSelected();
            s.focused = m_grid->currentCell() == m_cell && m_grid->hasFocus();
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return nullptr;
    }

    QPoint gridCell() const { return m_cell; }

    bool isSelected() const override { return isValid() && isDataCell() && m_grid->selection().contains(m_cell); }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    // The place among the data cells: -1 on the axis a header heads.
    int columnIndex() const override { return m_cell.x() - fixedColumns(); }
    int rowIndex() const override { return m_cell.y() - fixedRows(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // --- text ---------------------------------------------------------------------------
    QString wholeText() const override
    {
        if (!isValid())
            return QString();
        return isDataCell() ? m_grid->CellText(m_cell.x(), m_cell.y()) : headerName();
    }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }

private:
    // A column header bears the number of the data column below it, a row header that of the
    // data row beside it; the corner heads nothing.
    QString headerName() const
    {
        if (m_cell.y() < fixedRows() && m_cell.x() >= fixedColumns())
            return QString::number(m_cell.x() - fixedColumns() + 1);
        if (m_cell.x() < fixedColumns() && m_cell.y() >= fixedRows())
            return QString::number(m_cell.y() - fixedRows() + 1);
        return QString();
    }
    bool inGrid() const { return m_cell.x() < m_grid->settings().ColCount && m_cell.y() < m_grid->settings().RowCount; }
    int fixedColumns() const { return m_grid ? m_grid->settings().FixedCols : 1; }
    int fixedRows() const { return m_grid ? m_grid->settings().FixedRows : 1; }
    bool isDataCell() const { return m_cell.x() >= fixedColumns() && m_cell.y() >= fixedRows(); }
    TInplaceEdit *editorHere() const
    {
        if (!m_grid || m_grid->boundCell() != m_cell || !m_grid->editor() || !m_grid->editor()->isVisible())
            return nullptr;
        return m_grid->editor();
    }

    // The table makes its cells and gives them up before it goes.
    AccessibleGrid *m_table;
    QPointer<TStringGrid> m_grid;
    QPoint m_cell;
};

// Carries the table's connections to the grid, since an interface is no object of its own.
class GridWatcher : public QObject
{
public:
    explicit GridWatcher(AccessibleGrid *table) : m_table(table) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AccessibleGrid *m_table;
};

// The grid: a table of its data cells, the header row and column as its headers, its children
// all cells, headers included, row by row as they are drawn. The current cell is the focused
// child and is announced as the focus whenever it changes, and whenever the grid takes the focus
// back; a cell that joins or leaves the selection is announced as selected or no longer.
class AccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AccessibleGrid(TStringGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table), m_watcher(this), m_current(grid->currentCell()),
          m_selection(grid->selection())
    {
        QObject::connect(grid, &TStringGrid::cellsChanged, &m_watcher, [this] { cellsChanged(); });
        grid->installEventFilter(&m_watcher);
        if (grid->editor())
            grid->editor()->installEventFilter(&m_watcher);
        // Made when Qt announces the grid's taking of the focus, as at start-up: the focus is
        // taken already, and the current cell follows it.
        if (grid->hasFocus())
            focusTaken();
    }

    ~AccessibleGrid() override
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    TStringGrid *grid() const { return static_cast<TStringGrid *>(widget()); }

    // --- the tree -----------------------------------------------------------------------
    int childCount() const override { return gridColumns() * gridRows(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = gridColumns();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        return cell(index % columns, index / columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (QAccessibleTableCellInterface *c = const_cast<QAccessibleInterface *>(child)->tableCellInterface()) {
            if (c->table() == this) {
                const QPoint at = static_cast<const AccessibleCell *>(c)->gridCell();
                return at.y() * gridColumns() + at.x();
            }
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = grid()->mapFromGlobal(QPoint(x, y)) - grid()->clientOrigin();
        if (!grid()->clientRect().contains(local + grid()->clientOrigin()))
            return nullptr;
        const QPoint at = grid()->CellAtPoint(local.x(), local.y());
        return at.x() < 0 || at.y() < 0 ? nullptr : cell(at.x(), at.y());
    }
    QAccessibleInterface *focusChild() const override
    {
        TInplaceEdit *editor = grid()->editor();
        if (editor && editor->hasFocus())
            return QAccessible::queryAccessibleInterface(editor);
        const QPoint current = grid()->currentCell();
        return cell(current.x(), current.y());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // --- the table ----------------------------------------------------------------------
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        return cell(column + fixedColumns(), row + fixedRows());
    }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return gridColumns() - fixedColumns(); }
    int rowCount() const override { return gridRows() - fixedRows(); }

    int selectedCellCount() const override
    {
        const QRect s = grid()->selection();
        return s.width() * s.height();
    }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const QRect s = grid()->selection();
        for (int row = s.top(); row <= s.bottom(); ++row) {
            for (int column = s.left(); column <= s.right(); ++column)
                cells.append(cell(column, row));
        }
        return cells;
    }
    // A column counts as selected when the selection holds all of its data cells, and a row
    // likewise.
    QList<int> selectedColumns() const override { return wholeLines(Axis::Horizontal); }
    QList<int> selectedRows() const override { return wholeLines(Axis::Vertical); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    // The selection follows the keyboard only.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

    // The cell at a column and row of the grid, headers included.
    QAccessibleInterface *cell(int column, int row) const
    {
        if (column < 0 || row < 0 || column >= gridColumns() || row >= gridRows())
            return nullptr;
        const int key = row * gridColumns() + column;
        if (const auto found = m_cells.constFind(key); found != m_cells.cend())
            return QAccessible::accessibleInterface(*found);
        auto *made = new AccessibleCell(const_cast<AccessibleGrid *>(this), grid(), QPoint(column, row));
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The editor takes the focus over another cell than before: the reader gets a new editor,
    // before Qt announces the focus, since a reader keeps what it learnt of an object's parent
    // and would speak the old cell's coordinates.
    void editorFocusTaken(TInplaceEdit *editor)
    {
        const std::optional<QPoint> bound = grid()->boundCell();
        if (bound == m_editorCell)
            return;
        m_editorCell = bound;
        if (QAccessibleInterface *described = QAccessible::queryAccessibleInterface(editor))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
    }

    // The reader hears of the current cell as the focus once Qt has announced the grid itself,
    // unless a move of the current cell that came with the focus (a key in the editor that
    // closed it) has announced it already.
    void focusTaken()
    {
        const int taken = ++m_focusTaken;
        QTimer::singleShot(0, &m_watcher, [this, taken] {
            if (m_announcedAfter != taken)
                announceCurrent();
        });
    }

private:
    int gridColumns() const { return grid()->settings().ColCount; }
    int gridRows() const { return grid()->settings().RowCount; }
    int fixedColumns() const { return grid()->settings().FixedCols; }
    int fixedRows() const { return grid()->settings().FixedRows; }

    // The table's numbers of the columns (or rows) that the selection holds whole.
    QList<int> wholeLines(Axis axis) const
    {
        const QRect s = grid()->selection();
        const bool columns = axis == Axis::Horizontal;
        const int first = columns ? fixedRows() : fixedColumns();
        const int last = (columns ? gridRows() : gridColumns()) - 1;
        const bool whole = columns ? (s.top() <= first && s.bottom() >= last) : (s.left() <= first && s.right() >= last);
        const int offset = columns ? fixedColumns() : fixedRows();
        QList<int> lines;
        if (whole) {
            for (int i = columns ? s.left() : s.top(); i <= (columns ? s.right() : s.bottom()); ++i)
                lines.append(i - offset);
        }
        return lines;
    }

    void cellsChanged()
    {
        const QPoint current = grid()->currentCell();
        if (current != m_current) {
            m_current = current;
            announceCurrent();
        }
        const QRect selection = grid()->selection();
        if (selection != m_selection) {
            const QRect before = m_selection;
            m_selection = selection;
            announceSelection(before, selection);
        }
    }

    // Each cell that joined or left the selection tells so, the current cell after its focus,
    // then the table that its selection changed. Only the cells a reader has asked for, and the
    // current one, are told: the others it learns of when it asks.
    void announceSelection(const QRect &before, const QRect &after)
    {
        auto tell = [this, &before, &after](QAccessibleInterface *cell, QPoint at) {
            if (before.contains(at) == after.contains(at))
                return;
            QAccessibleEvent event(cell, after.contains(at) ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
            QAccessible::updateAccessibility(&event);
        };
        const int columns = gridColumns();
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            const QPoint at(it.key() % columns, it.key() / columns);
            if (at != m_current)
                tell(QAccessible::accessibleInterface(*it), at);
        }
        tell(cell(m_current.x(), m_current.y()), m_current);
        QAccessibleEvent within(grid(), QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&within);
    }

    void announceCurrent()
    {
        TInplaceEdit *editor = grid()->editor();
        if (editor && editor->hasFocus()) {
            // The editor now stands over another cell.
            QAccessibleEvent event(editor, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
            return;
        }
        if (!grid()->hasFocus())
            return;
        m_announcedAfter = m_focusTaken;
        const QPoint current = grid()->currentCell();
        if (QAccessibleInterface *focused = cell(current.x(), current.y())) {
            QAccessibleEvent event(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }

    GridWatcher m_watcher;
    QPoint m_current;
    QRect m_selection;
    std::optional<QPoint> m_editorCell;
    // Counts the grid's taking of the focus; the count at the last announcement of a cell.
    int m_focusTaken = 0;
    int m_announcedAfter = -1;
    mutable QHash<int, QAccessible::Id> m_cells;
};

bool GridWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *editor = qobject_cast<TInplaceEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            m_table->editorFocusTaken(editor);
        return false;
    }
    if (event->type() == QEvent::FocusIn)
        m_table->focusTaken();
    // A child is of its own kind once it is polished, not yet when it is added.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *editor = qobject_cast<TInplaceEdit *>(static_cast<QChildEvent *>(event)->child()))
            editor->installEventFilter(this);
    }
    return false;
}

QAccessibleInterface *AccessibleCell::parent() const
{
    return m_grid ? m_table : nullptr;
}

// A header cell is its own header: readers ask the cell at the top of a column for the column's
// header, and the one at the left of a row for the row's.
QList<QAccessibleInterface *> AccessibleCell::columnHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    if (m_grid) {
        for (int row = 0; row < fixedRows(); ++row)
            headers.append(m_table->cell(m_cell.x(), row));
    }
    return headers;
}

QList<QAccessibleInterface *> AccessibleCell::rowHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    if (m_grid) {
        for (int column = 0; column < fixedColumns(); ++column)
            headers.append(m_table->cell(column, m_cell.y()));
    }
    return headers;
}

// The in-place editor: the bound cell's text with its caret and selection, which it edits in
// place. A move of the caret and a change of the selection are announced, so that a reader
// speaks the character, word or line passed over and the text selected.
class AccessibleEditor : public QAccessibleWidget, public ReadText
{
public:
    explicit AccessibleEditor(TInplaceEdit *editor)
        : QAccessibleWidget(editor, QAccessible::EditableText), m_caret(int(editor->caretPosition())),
          m_anchor(int(editor->selectionAnchor()))
    {
        m_connections[0] = QObject::connect(editor, &TInplaceEdit::textEdited, editor, [this] { edited(); });
        m_connections[1] = QObject::connect(editor, &TInplaceEdit::caretMoved, editor, [this] { caretMoved(); });
    }

    // The grid gives up the editor's description when the editor moves to another cell.
    ~AccessibleEditor() override
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
    }

    TInplaceEdit *editor() const { return static_cast<TInplaceEdit *>(widget()); }

    // The cell the editor stands over is its parent.
    QAccessibleInterface *parent() const override
    {
        auto *grid = qobject_cast<TStringGrid *>(editor()->parentWidget());
        QAccessibleInterface *table = grid ? QAccessible::queryAccessibleInterface(grid) : nullptr;
        if (!table || !grid->boundCell())
            return QAccessibleWidget::parent();
        const QPoint bound = *grid->boundCell();
        return table->tableInterface()->cellAt(bound.y() - grid->settings().FixedRows,
                                               bound.x() - grid->settings().FixedCols);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return editor()->cellText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.selectableText = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // --- text ---------------------------------------------------------------------------
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        const int anchor = int(editor()->selectionAnchor());
        const int caret = int(editor()->caretPosition());
        if (selectionIndex != 0 || anchor == caret) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = std::min(anchor, caret);
        *endOffset = std::max(anchor, caret);
    }
    int selectionCount() const override { return editor()->selectionAnchor() != editor()->caretPosition() ? 1 : 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return int(editor()->caretPosition()); }
    void setCursorPosition(int) override { }
    QString wholeText() const override { return editor()->cellText(); }

private:
    // The reader hears where the caret went and reads the text from there: working out what
    // changed would cost a copy of a text of up to a mebibyte at every key.
    void edited()
    {
        m_caret = m_anchor = int(editor()->caretPosition());
        QAccessibleTextCursorEvent event(editor(), m_caret);
        QAccessible::updateAccessibility(&event);
    }

    // A new selection first, then the caret's move: a reader speaks the selected text on the
    // one, or what the caret passed over on the other.
    void caretMoved()
    {
        const int caret = int(editor()->caretPosition());
        const int anchor = int(editor()->selectionAnchor());
        if (caret == m_caret && anchor == m_anchor)
            return;
        const bool selectionChanged = std::minmax(caret, anchor) != std::minmax(m_caret, m_anchor)
            && (caret != anchor || m_caret != m_anchor);
        const bool moved = caret != m_caret;
        m_caret = caret;
        m_anchor = anchor;
        if (selectionChanged) {
            QAccessibleTextSelectionEvent event(editor(), std::min(caret, anchor), std::max(caret, anchor));
            event.setCursorPosition(caret);
            QAccessible::updateAccessibility(&event);
        }
        if (moved) {
            QAccessibleTextCursorEvent event(editor(), caret);
            QAccessible::updateAccessibility(&event);
        }
    }

    int m_caret;
    int m_anchor;
    QMetaObject::Connection m_connections[2];
};

} // namespace

QAccessibleInterface *describeGrid(TStringGrid *grid)
{
    return new AccessibleGrid(grid);
}

QAccessibleInterface *describeEditor(TInplaceEdit *editor)
{
    return new AccessibleEditor(editor);
}

} // namespace accessibility
