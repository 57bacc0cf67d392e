#pragma once

// Resizing a string grid's columns and rows by dragging the lines in its headers.

#include "gridcore/gridsizing.h"
#include "gridwidget/sizingline.h"

#include <QColor>
#include <QPoint>

#include <initializer_list>
#include <memory>

class QEvent;
class QWidget;

// What the sizing input asks of its grid beyond the widget and the core: where the client
// area lies in the widget, and the setting of the size a gesture ends with.
class GridSizingTarget
{
public:
    virtual ~GridSizingTarget() = default;
    virtual QPoint clientOrigin() const = 0;
    // As the grid's own SetColumnWidth (Horizontal) or SetRowHeight (Vertical) does it.
    virtual void setCellSize(Axis axis, int index, int size) = 0;
};

// Drives the sizing gesture of one grid from its mouse events: starts it on a left press in a
// grab zone, moves the dotted line with the mouse, sets the new width or height at the left
// release, and keeps the grid's cursor to the sizing cursor of the zone under the mouse or of
// the gesture that runs. Points are in the grid's client coordinates.
class GridSizingInput
{
public:
    // The grid's widget holds the mouse, shows the cursor and has the sizing line as its
    // child; the core is the grid's own, read at every step. The scroll bars keep the arrow.
    GridSizingInput(QWidget &grid, const GridCore &core, std::unique_ptr<GridSizingTarget> target,
                    std::initializer_list<QWidget *> scrollBars);

    bool active() const { return m_gesture.active(); }
    const GridSizingGesture &gesture() const { return m_gesture; }
    const SizingLine &line() const { return *m_line; }

    // A left press. Returns whether it started a gesture, which is then all the press does.
    // A left press during a gesture means its release never came: that gesture ends first.
    bool press(QPoint clientPoint, bool secondOfDoubleClick, const QColor &lineColor);
    // Any mouse move over the grid, or anywhere while the grid holds the mouse.
    void move(QPoint clientPoint, Qt::MouseButtons buttons);
    // A release of any button. Returns whether the gesture took it: the left button's ends the
    // gesture, and other buttons' releases during it do nothing else either.
    bool release(QPoint clientPoint, Qt::MouseButton button);
    // The grid's view moved. Moving it shifted the pixels on screen, the line's dots among them:
    // during a gesture the grid is drawn anew, with the line where it was and ending where the
    // cells now end.
    void viewMoved();
    // Ends a gesture whose hold on the mouse the system has taken away (the focus going to a
    // menu or to another window, the grid hidden) as a release at the last line position.
    // Takes the grid's events and its editor's focus events.
    void observe(const QEvent *event);

private:
    void end();
    void showCursor(SizingKind kind);

    QWidget &m_grid;
    const GridCore &m_core;
    std::unique_ptr<GridSizingTarget> m_target;
    GridSizingGesture m_gesture;
    SizingLine *m_line;
    SizingCursors m_cursors;
    SizingKind m_cursorShown = SizingKind::None;
};
