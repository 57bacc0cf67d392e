#include "gridcore/gridsizing.h"

namespace {

bool inClientArea(const GridCore &core, QPoint clientPoint)
{
    return QRect(QPoint(0, 0), core.clientSize()).contains(clientPoint);
}

} // namespace

// The grid's border and the corner between its scroll bars lie outside the client area; the
// hit test itself knows only the client area, where the header row reaches up to y 0.
SizingKind GridSizingGesture::cursorAt(const GridCore &core, QPoint clientPoint) const
{
    if (active())
        return m_gesture.kind;
    if (!inClientArea(core, clientPoint))
        return SizingKind::None;
    return core.SizingHitTest(clientPoint.x(), clientPoint.y()).kind;
}

bool GridSizingGesture::press(const GridCore &core, QPoint clientPoint, bool secondOfDoubleClick)
{
    if (active() || secondOfDoubleClick || !inClientArea(core, clientPoint))
        return false;
    const SizingHit hit = core.SizingHitTest(clientPoint.x(), clientPoint.y());
    if (hit.kind == SizingKind::None)
        return false;
    m_gesture = hit;
    return true;
}

bool GridSizingGesture::move(QPoint clientPoint)
{
    if (!active())
        return false;
    const int along = m_gesture.kind == SizingKind::Column ? clientPoint.x() : clientPoint.y();
    const int position = along + m_gesture.offset;
    if (position == m_gesture.linePosition)
        return false;
    m_gesture.linePosition = position;
    return true;
}

SizingEnd GridSizingGesture::finish(const GridCore &core)
{
    if (!active())
        return SizingEnd();
    const SizingEnd end { m_gesture.kind, m_gesture.index, core.sizingNewSize(m_gesture) };
    m_gesture = SizingHit();
    return end;
}

QRect GridSizingGesture::lineRect(const GridCore &core) const
{
    if (!active())
        return QRect();
    const QRect client(QPoint(0, 0), core.clientSize());
    QRect line;
    if (m_gesture.kind == SizingKind::Column)
        line = QRect(m_gesture.linePosition, 0, 1, core.AxisLayout(Axis::Vertical).cellsEnd);
    else
        line = QRect(0, m_gesture.linePosition, core.AxisLayout(Axis::Horizontal).cellsEnd, 1);
    return line & client;
}
