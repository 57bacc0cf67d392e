#pragma once

// Resizing a grid's columns and rows with the mouse, without a widget: the gesture from the
// press in a grab zone to the release, the place of its sizing line and the size it sets.
//
// For the widget: offer every left press to press(); while active(), pass each mouse move to
// move() and redraw the line at lineRect(); at the left release (or when the hold on the mouse
// is lost) finish() ends the gesture and says what to set. cursorAt() tells which sizing cursor
// belongs under the mouse.

#include "gridcore/gridcore.h"

#include <QPoint>
#include <QRect>

#include <optional>

// What a finished gesture asks of the grid.
struct SizingEnd
{
    SizingKind kind = SizingKind::None;
    int index = -1;
    // The new width or height, or nothing when the line ended within one pixel of the cell's
    // start or before it.
    std::optional<int> size;
};

// Owns the state of one sizing gesture: its kind (none, column or row), the column or row,
// the sizing line's position and the offset between the line and the mouse.
class GridSizingGesture
{
public:
    // The kind of the gesture that runs: None, Column or Row. Without a gesture the index is
    // -1, the line position and the offset 0.
    SizingKind state() const;
    bool active() const { return m_drag.has_value(); }
    int index() const { return m_drag ? m_drag->index : -1; }
    int linePosition() const { return m_drag ? m_drag->linePosition : 0; }
    int offset() const { return m_drag ? m_drag->offset : 0; }

    // The sizing cursor that belongs at a point in client coordinates: the gesture's own while
    // one runs, wherever the mouse is; otherwise the kind of grab zone under the point, and none
    // outside the client area.
    SizingKind cursorAt(const GridCore &core, QPoint clientPoint) const;

    // A left press. Starts a gesture and returns true when the point lies in a grab zone, except
    // on the second press of a double click, which never starts one.
    bool press(const GridCore &core, QPoint clientPoint, bool secondOfDoubleClick);

    // Follows the mouse without bound: the line goes to the mouse coordinate plus the offset.
    // Returns whether the line moved.
    bool move(QPoint clientPoint);

    // Ends the gesture at the last line position: where the release happens does not count.
    // Returns what to set; the kind is None when no gesture ran.
    SizingEnd finish(const GridCore &core);

    // The one-pixel sizing line in client coordinates: a column line from the top of the client
    // area down to the cells end of the rows, a row line from the left across to the cells end
    // of the columns. Clipped to the client area, so empty while the mouse has taken the line
    // outside it, and empty without a gesture.
    QRect lineRect(const GridCore &core) const;

private:
    std::optional<SizingDrag> m_drag;
};
