/*
 * Runs a sizing drag as a small state machine whose whole state is one optional drag record. A
 * press fills the record from the core's hit test, moves change its line position, and finishing
 * turns that position into a size and empties the record. The queries read the same record, so
 * they answer for an idle gesture too.
 */
#include "gridcore/gridsizing.h"

namespace {

bool inClientArea(const GridCore &core, QPoint clientPoint)
{
    return QRect(QPoint(0, 0), core.clientSize()).contains(clientPoint);
}

} // namespace

SizingKind GridSizingGesture::state() const
{
    if (!m_drag)
        return SizingKind::None;
    return m_drag->axis == Axis::Horizontal ? SizingKind::Column : SizingKind::Row;
}

// The grid's border and the corner between its scroll bars lie outside the client area; the
// hit test itself knows only the client area, where the header row reaches up to y 0.
SizingKind GridSizingGesture::cursorAt(const GridCore &core, QPoint clientPoint) const
{
    if (active())
        return state();
    if (!inClientArea(core, clientPoint))
        return SizingKind::None;
    return core.SizingHitTest(clientPoint.x(), clientPoint.y()).kind;
}

bool GridSizingGesture::press(const GridCore &core, QPoint clientPoint, bool secondOfDoubleClick)
{
    // A press during a running gesture is refused, so it cannot replace the drag under way.
    if (active() || secondOfDoubleClick || !inClientArea(core, clientPoint))
        return false;
    m_drag = core.SizingHitTest(clientPoint.x(), clientPoint.y()).drag();
    return active();
}

bool GridSizingGesture::move(QPoint clientPoint)
{
    if (!active())
        return false;
    const int along = m_drag->axis == Axis::Horizontal ? clientPoint.x() : clientPoint.y();
    // The offset keeps the grabbed distance: with offset 2, a mouse at 120 puts the line at 122.
    const int position = along + m_drag->offset;
    if (position == m_drag->linePosition)
        return false;
    m_drag->linePosition = position;
    return true;
}

SizingEnd GridSizingGesture::finish(const GridCore &core)
{
    if (!active())
        return SizingEnd();
    // The result must be built before the reset, because state(), the index and the new size all
    // read the drag.
    const SizingEnd end {state(), m_drag->index, core.sizingNewSize(*m_drag)};
    m_drag.reset();
    return end;
}

QRect GridSizingGesture::lineRect(const GridCore &core) const
{
    if (!active())
        return QRect();
    const QRect client(QPoint(0, 0), core.clientSize());
    QRect line;
    if (m_drag->axis == Axis::Horizontal)
        line = QRect(m_drag->linePosition, 0, 1, core.AxisLayout(Axis::Vertical).cellsEnd);
    else
        line = QRect(0, m_drag->linePosition, core.AxisLayout(Axis::Horizontal).cellsEnd, 1);
    return line & client;
}
