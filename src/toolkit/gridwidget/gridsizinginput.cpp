#include "gridwidget/gridsizinginput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

GridSizingInput::GridSizingInput(QWidget &grid, const GridCore &core, std::unique_ptr<GridSizingTarget> target,
                                 std::initializer_list<QWidget *> scrollBars)
    : m_grid(grid), m_core(core), m_target(std::move(target)), m_line(new SizingLine(&grid))
{
    // The cursor follows the mouse over the headers also while no button is held.
    m_grid.setMouseTracking(true);
    // The bars would otherwise take on a sizing cursor the grid shows at the edge beside them:
    // the grid sees no move when the mouse goes straight from a zone onto one of them.
    for (QWidget *bar : scrollBars)
        bar->setCursor(Qt::ArrowCursor);
}

bool GridSizingInput::press(QPoint clientPoint, bool secondOfDoubleClick, const QColor &lineColor)
{
    if (active())
        end();
    if (!m_gesture.press(m_core, clientPoint, secondOfDoubleClick))
        return false;
    m_line->setColor(lineColor);
    m_line->place(m_gesture.lineRect(m_core).translated(m_target->clientOrigin()));
    showCursor(m_gesture.state());
    return true;
}

void GridSizingInput::move(QPoint clientPoint, Qt::MouseButtons buttons)
{
    if (active() && !buttons.testFlag(Qt::LeftButton))
        end();
    if (active()) {
        if (m_gesture.move(clientPoint))
            m_line->place(m_gesture.lineRect(m_core).translated(m_target->clientOrigin()));
        return;
    }
    showCursor(m_gesture.cursorAt(m_core, clientPoint));
}

bool GridSizingInput::release(QPoint clientPoint, Qt::MouseButton button)
{
    if (!active())
        return false;
    if (button == Qt::LeftButton) {
        end();
        showCursor(m_gesture.cursorAt(m_core, clientPoint));
    }
    return true;
}

void GridSizingInput::viewMoved()
{
    if (!active())
        return;
    m_line->place(m_gesture.lineRect(m_core).translated(m_target->clientOrigin()));
    m_grid.update();
}

void GridSizingInput::observe(const QEvent *event)
{
    if (!active())
        return;
    switch (event->type()) {
    case QEvent::FocusOut:
        // The keyboard focus passing between the grid and its own editor, as the editor comes
        // back during the gesture or a typed key opens it, leaves the mouse with the grid. A
        // menu opening takes the mouse, and so does a move of the focus out of the grid.
        if (static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            const QWidget *to = QApplication::focusWidget();
            if (to && (to == &m_grid || m_grid.isAncestorOf(to)))
                break;
        }
        end();
        showCursor(SizingKind::None);
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        end();
        showCursor(SizingKind::None);
        break;
    default:
        break;
    }
}

// The gesture ends before the size is set, so that the grid's repaint and its editor see no
// gesture any more.
void GridSizingInput::end()
{
    m_line->place(QRect());
    const SizingEnd result = m_gesture.finish(m_core);
    if (!result.size)
        return;
    m_target->setCellSize(result.kind == SizingKind::Column ? Axis::Horizontal : Axis::Vertical, result.index,
                          *result.size);
}

void GridSizingInput::showCursor(SizingKind kind)
{
    if (kind == m_cursorShown)
        return;
    m_cursorShown = kind;
    if (const QCursor *cursor = m_cursors.cursor(kind))
        m_grid.setCursor(*cursor);
    else
        m_grid.unsetCursor();
}
