#include "gridwidget/stringgrid.h"

#include "gridcore/codepage.h"
#include "gridcore/griderror.h"
#include "gridcore/gridnavigation.h"
#include "gridcore/gridrepaint.h"
#include "platform/fonts.h"
#include "gridwidget/gridpainter.h"
#include "gridwidget/gridscrollbar.h"
#include "gridwidget/gridsizinginput.h"
#include "gridwidget/inplaceedit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

namespace {

// The grid as its sizing input sets sizes on it.
class SizingTarget final : public GridSizingTarget
{
public:
    explicit SizingTarget(TStringGrid &grid) : m_grid(grid) { }

    QPoint clientOrigin() const override { return m_grid.clientOrigin(); }

    void setCellSize(Axis axis, int index, int size) override
    {
        if (axis == Axis::Horizontal)
            m_grid.SetColumnWidth(index, size);
        else
            m_grid.SetRowHeight(index, size);
    }

private:
    TStringGrid &m_grid;
};

} // namespace

TStringGrid::TStringGrid(QWidget *parent) : QWidget(parent), m_glyphs(std::in_place, font())
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Every pixel is drawn by the grid, which lets moving the view shift what is on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A dead key or a Compose sequence typed on the grid arrives as composed text from the
    // input method, not as a key: the grid must take part in it for the letter to open the
    // editor, as a plain key does.
    setAttribute(Qt::WA_InputMethodEnabled);

    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        auto *bar = new GridScrollBar(axis == Axis::Horizontal ? Qt::Horizontal : Qt::Vertical, this);
        bar->hide();
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, axis](int action) { scrollBarAction(axis, action); });
        connect(bar, &QAbstractSlider::valueChanged, this,
                [this, axis](int value) { scrollBarValueChanged(axis, value); });
        m_bars[axis == Axis::Horizontal ? 0 : 1] = bar;
    }
    // Made after the bars, so that it outlives them: children go in the order they came.
    auto *barStyle = new GridScrollBarStyle(this);
    for (QScrollBar *bar : m_bars)
        bar->setStyle(barStyle);
    m_sizing = std::make_unique<GridSizingInput>(*this, m_core, std::make_unique<SizingTarget>(*this),
                                                 std::initializer_list<QWidget *> {m_bars[0], m_bars[1]});
    updateAvailableSize();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::setSettings(const GridSettings &settings)
{
    // The texts go, and with them the one the editor was bound to.
    if (m_editor) {
        m_editorForm = editorFormAfter(m_editorForm, EditorOperation::StoreAndHide);
        m_editor->unbind();
        m_editor->hide();
    }
    m_core.configure(settings);
    updateAvailableSize();
    layoutScrollBars();
    update();
}

void TStringGrid::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    updateAvailableSize();
    update();
}

void TStringGrid::setCtl3D(bool ctl3D)
{
    m_ctl3D = ctl3D;
    m_look.reset();
    updateAvailableSize();
    update();
}

void TStringGrid::setColorName(const QString &name)
{
    m_colorName = name;
    m_look.reset();
    update();
}

void TStringGrid::setFixedColorName(const QString &name)
{
    m_fixedColorName = name;
    m_look.reset();
    update();
}

int TStringGrid::borderWidth() const
{
    if (m_borderStyle == BorderStyle::bsNone)
        return 0;
    return m_ctl3D ? 2 : 1;
}

QRect TStringGrid::clientRect() const
{
    return QRect(clientOrigin(), m_core.clientSize());
}

void TStringGrid::updateAvailableSize()
{
    const int border = borderWidth();
    apply(m_core.setAvailableSize(size() - QSize(2 * border, 2 * border), scrollBarExtent));
}

void TStringGrid::SetCellText(int col, int row, const QString &text)
{
    if (!m_core.SetCellText(col, row, text))
        return;
    // The editor shows the cell's text as it now is.
    if (editorBound(m_editorForm) && m_core.currentCell() == QPoint(col, row))
        m_editor->reload();
    cellTextChanged(QPoint(col, row));
}

void TStringGrid::cellTextChanged(QPoint cell)
{
    // The cell the editor stands over is not drawn.
    const bool underEditor = inEditingMode(m_editorForm) && m_drawnFocused && m_core.currentCell() == cell;
    if (!underEditor)
        repaintCells(QRect(cell, QSize(1, 1)));
}

void TStringGrid::SetCurrentCell(int col, int row, bool keepAnchor)
{
    m_core.checkCell(col, row);
    if (col < m_core.fixedCount(Axis::Horizontal) || row < m_core.fixedCount(Axis::Vertical))
        throw GridIndexError();
    CloseEditor();
    apply(m_core.SetCurrentCell(col, row, keepAnchor));
}

void TStringGrid::ScrollCellIntoView(int col, int row)
{
    apply(m_core.ScrollCellIntoView(col, row));
}

void TStringGrid::SetTopLeftCell(int col, int row)
{
    apply(m_core.SetTopLeftCell(col, row));
}

void TStringGrid::SetColumnWidth(int col, int width)
{
    const GridChange change = m_core.SetColumnWidth(col, width);
    if (change.isEmpty())
        return;
    apply(change);
    RefreshEditor();
}

void TStringGrid::SetRowHeight(int row, int height)
{
    const GridChange change = m_core.SetRowHeight(row, height);
    if (change.isEmpty())
        return;
    apply(change);
    RefreshEditor();
}

void TStringGrid::ViewMoved()
{
    m_sizing->viewMoved();
    if (inEditingMode(m_editorForm))
        RefreshEditor();
}

std::optional<QPoint> TStringGrid::boundCell() const
{
    if (!editorBound(m_editorForm))
        return std::nullopt;
    return m_core.currentCell();
}

// Opening is the core's two steps in their order: editing mode comes on, which leaves the
// editor unbound, and then the editor is brought up to date, which may leave it so.
void TStringGrid::OpenEditor()
{
    const EditorForm modeOn = editingModeOn(m_editorForm);
    if (modeOn != m_editorForm) {
        m_editorForm = modeOn;
        repaintCurrentCell();
    }
    RefreshEditor();
}

void TStringGrid::CloseEditor()
{
    if (inEditingMode(m_editorForm)) {
        m_editorForm = editorFormAfter(m_editorForm, EditorOperation::Close);
        repaintCurrentCell();
    }
    StoreAndHideEditor();
}

// Brings the editor up to date with the current cell: bound to it, over it when it is in view,
// and with the keyboard focus when the grid has it.
void TStringGrid::RefreshEditor()
{
    const QPoint current = m_core.currentCell();
    const QRect area = m_core.CellArea(current.x(), current.y());
    const EditorForm form = editorFormAfter(m_editorForm, EditorOperation::Refresh,
                                            {!area.isEmpty(), isActiveControl()});
    if (!editorBound(form))
        return;
    if (!m_editor) {
        m_editor = new TInplaceEdit(this, *m_glyphs);
        connect(m_editor, &TInplaceEdit::textEdited, this, &TStringGrid::editorTextEdited);
        connect(m_editor, &TInplaceEdit::cellKeyPressed, this, &TStringGrid::handleGridKey);
        connect(m_editor, &TInplaceEdit::enterPressed, this, &TStringGrid::CloseEditor);
        connect(m_editor, &TInplaceEdit::focusLost, this, &TStringGrid::editorFocusLost);
        bindEditor(current);
    } else if (!editorBound(m_editorForm)) {
        StoreAndHideEditor();
        bindEditor(current);
    }
    m_editorForm = form;
    if (form == EditorForm::OutOfView) {
        giveFocusBackFromEditor();
        m_editor->hide();
        return;
    }
    // Qt moves a child by copying its pixels from the old place to the new, but a move of the
    // view has already shifted those pixels along with the grid's: what the copy brings is
    // stale, so a moved editor is drawn anew.
    const QRect place = area.translated(clientOrigin());
    const bool moved = m_editor->isVisible() && m_editor->geometry() != place;
    m_editor->setGeometry(place);
    if (moved)
        m_editor->update();
    m_editor->show();
    if (hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void TStringGrid::StoreAndHideEditor()
{
    if (!m_editor)
        return;
    // The editor changes the cell's stored text in place: every change is in the cell already.
    m_editorForm = editorFormAfter(m_editorForm, EditorOperation::StoreAndHide);
    m_editor->unbind();
    giveFocusBackFromEditor();
    m_editor->hide();
}

void TStringGrid::bindEditor(QPoint cell)
{
    m_editor->bind(&m_core.cellBuffer(cell.x(), cell.y()));
}

// Before the editor hides, the grid takes the focus it had, so that the focus stays within the
// grid rather than wander to another control.
void TStringGrid::giveFocusBackFromEditor()
{
    if (m_editor && window()->focusWidget() == m_editor)
        setFocus(Qt::OtherFocusReason);
}

void TStringGrid::editorTextEdited()
{
    if (editorBound(m_editorForm))
        cellTextChanged(m_core.currentCell());
}

// The order matters: the pixels on screen are shifted before the cells that changed are
// invalidated at their new places.
void TStringGrid::apply(const GridChange &change)
{
    if (change.scrollBarsChanged)
        layoutScrollBars();
    const RepaintPlan plan = planRepaint(m_core, change);
    if (plan.wholeGrid)
        update();
    const QPoint origin = clientOrigin();
    for (const RepaintStep &step : plan.steps) {
        const QRect area = step.area.translated(origin);
        if (step.kind == RepaintStep::Kind::Shift)
            scroll(step.distance.x(), step.distance.y(), area);
        else
            update(area);
    }
    syncScrollBars();
    if (change.viewMoved())
        ViewMoved();
    emit cellsChanged();
}

void TStringGrid::repaintCells(const QRect &cells)
{
    const QRect area = m_core.cellsArea(cells);
    if (!area.isEmpty())
        update(area.translated(clientOrigin()));
}

void TStringGrid::repaintCurrentCell()
{
    const QPoint current = m_core.currentCell();
    repaintCells(QRect(current, current));
}

void TStringGrid::layoutScrollBars()
{
    const QRect client = clientRect();
    QScrollBar *horizontal = scrollBar(Axis::Horizontal);
    QScrollBar *vertical = scrollBar(Axis::Vertical);
    horizontal->setGeometry(client.left(), client.bottom() + 1, client.width(), scrollBarExtent);
    vertical->setGeometry(client.right() + 1, client.top(), scrollBarExtent, client.height());
    horizontal->setVisible(m_core.scrollBarShown(Axis::Horizontal));
    vertical->setVisible(m_core.scrollBarShown(Axis::Vertical));
    update();
}

void TStringGrid::syncScrollBars()
{
    m_syncingBars = true;
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        QScrollBar *bar = scrollBar(axis);
        const int position = m_core.scrollBarPosition(axis);
        if (bar->sliderPosition() != position || bar->value() != position)
            bar->setValue(position);
    }
    m_syncingBars = false;
}

// Arrow buttons, the trough, the release of the box and the bar's menu entries all come as
// actions. The bar has already moved its box by its own rules; the grid's rule decides, and
// the box is put where the grid's view now is.
void TStringGrid::scrollBarAction(Axis axis, int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    QScrollBar *bar = scrollBar(axis);
    const int position = bar->sliderPosition();
    apply(m_core.applyScrollAction(axis, scrollActionOf(action), position));
    m_syncingBars = true;
    bar->setSliderPosition(m_core.scrollBarPosition(axis));
    m_syncingBars = false;
}

// The bar's "scroll here" sets its value without an action; any value the grid did not set
// itself is such a command.
void TStringGrid::scrollBarValueChanged(Axis axis, int value)
{
    if (m_syncingBars || value == m_core.scrollBarPosition(axis))
        return;
    apply(m_core.applyScrollAction(axis, ScrollAction::ToPosition, value));
    syncScrollBars();
}

bool TStringGrid::isActiveControl() const
{
    const QWidget *focus = window()->focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        return true;
    // The menu bar takes the keyboard focus for its keyboard mode and gives it back when it
    // leaves it. The classic menu loop takes no focus from the window's control: meanwhile the
    // grid stays the active control.
    // The bar belongs to a layer above the grid's, which knows it by its class's name.
    return m_focusLentToMenu && focus && focus->inherits("TMenuBar");
}

void TStringGrid::updateFocusLook()
{
    const bool focused = isActiveControl();
    if (focused != m_drawnFocused) {
        m_drawnFocused = focused;
        repaintCurrentCell();
    }
}

QColor TStringGrid::namedColor(const QString &name) const
{
    return colors::named(name, palette());
}

const GridLook &TStringGrid::look()
{
    if (m_look)
        return *m_look;
    GridLook look;
    look.color = namedColor(m_colorName);
    look.fixedColor = namedColor(m_fixedColorName);
    look.text = palette().color(QPalette::Text);
    look.highlight = namedColor(QStringLiteral("clHighlight"));
    look.highlightText = namedColor(QStringLiteral("clHighlightText"));
    look.edgeLight = namedColor(QStringLiteral("clBtnHighlight"));
    look.edgeShadow = namedColor(QStringLiteral("clBtnShadow"));
    look.fixedLine = namedColor(QStringLiteral("clBlack"));
    // Silver lines would vanish on a silver background; grey ones take their place there.
    const QColor silver = namedColor(QStringLiteral("clSilver"));
    look.dataLine = look.color.rgb() == silver.rgb() ? namedColor(QStringLiteral("clGray")) : silver;
    look.raisedFixedCells = m_ctl3D;
    m_look = look;
    return *m_look;
}

void TStringGrid::paintBorder(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    if (m_borderStyle == BorderStyle::bsNone)
        return;
    const QPalette &p = palette();
    // A grid squeezed to less than its border is all border: the edges overlap, and every
    // pixel of it is still drawn, since nothing is drawn under the grid.
    const auto edge = [&painter](int x, int y, int width, int height, const QColor &colour) {
        if (width > 0 && height > 0)
            painter.fillRect(x, y, width, height, colour);
    };
    if (!m_ctl3D) {
        edge(0, 0, w, 1, p.color(QPalette::Shadow));
        edge(0, h - 1, w, 1, p.color(QPalette::Shadow));
        edge(0, 0, 1, h, p.color(QPalette::Shadow));
        edge(w - 1, 0, 1, h, p.color(QPalette::Shadow));
        return;
    }
    // A sunken edge: the outer ring shadowed at the top and left and lit at the bottom and
    // right, the inner ring dark at the top and left and light at the bottom and right.
    edge(0, 0, w - 1, 1, p.color(QPalette::Dark));
    edge(0, 0, 1, h - 1, p.color(QPalette::Dark));
    edge(0, h - 1, w, 1, p.color(QPalette::Light));
    edge(w - 1, 0, 1, h, p.color(QPalette::Light));
    edge(1, 1, w - 3, 1, p.color(QPalette::Shadow));
    edge(1, 1, 1, h - 3, p.color(QPalette::Shadow));
    edge(1, h - 2, w - 2, 1, p.color(QPalette::Midlight));
    edge(w - 2, 1, 1, h - 2, p.color(QPalette::Midlight));
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect client = clientRect();
    if (!client.contains(event->rect()))
        paintBorder(painter);
    if (m_core.scrollBarShown(Axis::Horizontal) && m_core.scrollBarShown(Axis::Vertical)) {
        const QRect corner(client.right() + 1, client.bottom() + 1, scrollBarExtent, scrollBarExtent);
        if (event->rect().intersects(corner))
            painter.fillRect(corner, palette().color(QPalette::Button));
    }
    if (client.isEmpty())
        return;

    GridLook look = this->look();
    look.focused = m_drawnFocused;
    look.editing = inEditingMode(m_editorForm);

    const GridPainter cells(m_core, look, *m_glyphs);
    painter.translate(client.topLeft());
    for (const QRect &rect : event->region()) {
        const QRect dirty = rect.translated(-client.topLeft()).intersected(QRect(QPoint(0, 0), client.size()));
        if (dirty.isEmpty())
            continue;
        // A clip of one rectangle keeps the painter on its quick path for filling rectangles.
        painter.setClipRect(dirty);
        cells.paint(painter, dirty);
    }
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateAvailableSize();
    layoutScrollBars();
    // The current cell's area may have grown or shrunk at the client edge.
    if (inEditingMode(m_editorForm))
        RefreshEditor();
}

void TStringGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_glyphs.emplace(font());
        if (m_editor)
            m_editor->setGlyphs(*m_glyphs);
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        m_look.reset();
        update();
    }
    QWidget::changeEvent(event);
}

bool TStringGrid::event(QEvent *event)
{
    // Events come before the constructor has made the sizing input, such as its children's.
    if (m_sizing)
        m_sizing->observe(event);
    // Tab and Shift+Tab would move the focus on; the grid takes them, to do nothing.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    handleGridKey(event);
    // Whatever the grid does not use goes nowhere else either.
    event->accept();
}

void TStringGrid::handleGridKey(QKeyEvent *event)
{
    if (isGridNavigationKey(event->key())) {
        if (const std::optional<GridMove> move = gridNavigationMove(m_core, event->key(), event->modifiers())) {
            if (move->topLeftCell)
                SetTopLeftCell(move->topLeftCell->x(), move->topLeftCell->y());
            if (move->currentCell)
                SetCurrentCell(move->currentCell->x(), move->currentCell->y(), move->keepAnchor);
        }
        return;
    }
    if (!settings().Options.testFlag(GridOption::goEditing))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl)
            return;
        if (inEditingMode(m_editorForm))
            CloseEditor();
        else
            OpenEditor();
        return;
    case Qt::Key_F2:
        if (ctrl)
            return;
        OpenEditor();
        if (editorBound(m_editorForm))
            m_editor->moveCaretToEnd();
        return;
    case Qt::Key_Backspace:
        if (ctrl || alt)
            return;
        break;
    default:
        // Letters with Ctrl are commands, and with Alt they belong to the menu bar.
        if (ctrl || alt || event->key() == Qt::Key_Delete || !codepage::isTypedText(event->text()))
            return;
        break;
    }
    // Backspace or a character: the editor opens and takes the key as typed.
    OpenEditor();
    if (editorBound(m_editorForm)) {
        const std::unique_ptr<QKeyEvent> typed(event->clone());
        QCoreApplication::sendEvent(m_editor, typed.get());
    }
}

void TStringGrid::inputMethodEvent(QInputMethodEvent *event)
{
    event->accept();
    if (!settings().Options.testFlag(GridOption::goEditing))
        return;
    // Composed text opens the editor like a typed character, and so does the start of a
    // composition that an input method shows in place.
    if (!codepage::isTypedText(event->commitString()) && event->preeditString().isEmpty())
        return;
    OpenEditor();
    if (editorBound(m_editorForm)) {
        const std::unique_ptr<QInputMethodEvent> composed(event->clone());
        QCoreApplication::sendEvent(m_editor, composed.get());
    }
}

QVariant TStringGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return settings().Options.testFlag(GridOption::goEditing);
    case Qt::ImCursorRectangle: {
        const QPoint current = m_core.currentCell();
        return m_core.CellArea(current.x(), current.y()).translated(clientOrigin());
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    handlePress(event, false);
}

// Qt reports the second press of a double click apart from the first.
void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    handlePress(event, true);
}

void TStringGrid::handlePress(QMouseEvent *event, bool doubleClick)
{
    event->accept();
    // The sunken border and the square between the scroll bars belong to no cell: a press
    // there is no press on the grid's cells, and neither it nor its release touches the editor.
    // The platform has already given the grid the focus for the press: a showing editor takes
    // it back as it was.
    m_pressOffCells = !clientRect().contains(event->position().toPoint());
    if (m_pressOffCells) {
        if (m_editorForm == EditorForm::Editing && hasFocus())
            m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    StoreAndHideEditor();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint() - clientOrigin();
    if (beginSizingGesture(at, doubleClick))
        return;
    if (!doubleClick)
        selectCellAt(at);
}

void TStringGrid::selectCellAt(QPoint clientPoint)
{
    if (!QRect(QPoint(0, 0), m_core.clientSize()).contains(clientPoint))
        return;
    const QPoint cell = m_core.CellAtPoint(clientPoint.x(), clientPoint.y());
    if (cell.x() < m_core.fixedCount(Axis::Horizontal) || cell.y() < m_core.fixedCount(Axis::Vertical))
        return;
    if (cell != m_core.currentCell())
        SetCurrentCell(cell.x(), cell.y(), false);
    else if (settings().Options.testFlag(GridOption::goEditing))
        OpenEditor();
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    continueSizingGesture(event->position().toPoint() - clientOrigin(), event->buttons());
}

// The grid holds the mouse from press to release, so a left release counts wherever it
// happens; a release of another button only over the grid.
void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (finishSizingGesture(event->position().toPoint() - clientOrigin(), event->button()))
        return;
    if (m_pressOffCells)
        return;
    if (event->button() == Qt::LeftButton || rect().contains(event->position().toPoint()))
        RefreshEditor();
}

// A gesture that ends returns true from finishSizingGesture, which keeps the release from
// bringing the editor back; a gesture that changes a size brings it back through
// SetColumnWidth or SetRowHeight. The sizing line is drawn in the colour of the lines between
// data cells.
bool TStringGrid::beginSizingGesture(QPoint clientPoint, bool doubleClick)
{
    return m_sizing->press(clientPoint, doubleClick, look().dataLine);
}

void TStringGrid::continueSizingGesture(QPoint clientPoint, Qt::MouseButtons buttons)
{
    m_sizing->move(clientPoint, buttons);
}

bool TStringGrid::finishSizingGesture(QPoint clientPoint, Qt::MouseButton button)
{
    return m_sizing->release(clientPoint, button);
}

void TStringGrid::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// Qt's own handling repaints the whole widget; only the current cell's look depends on focus.
// The focus passing between the grid and its editor stores and reloads nothing; coming from
// outside, it brings the editor back.
void TStringGrid::focusInEvent(QFocusEvent *event)
{
    m_focusLentToMenu = false;
    updateFocusLook();
    const bool fromEditor = m_focusFromEditor;
    m_focusFromEditor = false;
    // Back from the menu bar or a menu, the focus comes from no other control.
    const bool fromMenu = event->reason() == Qt::MenuBarFocusReason || event->reason() == Qt::PopupFocusReason;
    if (!fromEditor && !fromMenu)
        RefreshEditor();
}

// The focus passing from the editor to the grid is marked for the grid's focusInEvent, which
// follows at once.
void TStringGrid::editorFocusLost(const QFocusEvent *event)
{
    if (QApplication::focusWidget() == this)
        m_focusFromEditor = true;
    m_focusLentToMenu = event->reason() == Qt::MenuBarFocusReason;
    m_sizing->observe(event);
}

void TStringGrid::focusOutEvent(QFocusEvent *event)
{
    m_focusLentToMenu = event->reason() == Qt::MenuBarFocusReason;
    updateFocusLook();
    if (event->reason() == Qt::ActiveWindowFocusReason)
        StoreAndHideEditor();
}
