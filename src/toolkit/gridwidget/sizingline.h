#pragma once

// What resizing by mouse shows on screen: the dotted sizing line and the two sizing cursors.

#include "gridcore/gridcore.h"

#include <QColor>
#include <QCursor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

// The dotted one-pixel sizing line, laid over its parent as a child of exactly the line's size.
// It has no background and lets the mouse through. Its dots are combined with the pixels
// beneath by exclusive or, so a dot over the line colour itself turns black, and taking the
// line away shows the pixels beneath as they were.
class SizingLine : public QWidget
{
    Q_OBJECT

public:
    explicit SizingLine(QWidget *parent);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // Shows the line over a rectangle of the parent one pixel wide or one pixel high; an empty
    // rectangle hides it.
    void place(const QRect &line);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color {192, 192, 192};
};

// A cursor made from a black, white and transparent picture with its hot spot. When the picture
// cannot be read, for example in a build without the program's pictures, the cursor of the
// given shape takes its place.
QCursor cursorFromPicture(const QString &path, QPoint hotSpot, Qt::CursorShape fallback);

// The two sizing cursors: two vertical bars with arrowheads pointing left and right over the
// zones of column lines, two horizontal bars with arrowheads up and down over those of row lines.
// Each is made once per owner, when the mouse first needs it (a cursor must not outlive the
// application, and a grid that is never sized needs neither).
class SizingCursors
{
public:
    // The cursor for a kind of zone, or null for None, which leaves the owner's normal cursor.
    const QCursor *cursor(SizingKind kind) const;

    static constexpr QPoint columnHotSpot {16, 14};
    static constexpr QPoint rowHotSpot {14, 12};

private:
    mutable std::optional<QCursor> m_column;
    mutable std::optional<QCursor> m_row;
};
