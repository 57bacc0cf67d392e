#pragma once

#include "gridcore/gridcore.h"
#include "gridwidget/textglyphs.h"

#include <QColor>
#include <QRect>

class QPainter;

// The colours and states a grid is drawn with, worked out by the widget from its palette,
// settings and focus before each paint.
struct GridLook
{
    QColor color;      // data cells and the room past the last cell
    QColor fixedColor; // header cells
    QColor text;       // the font colour
    QColor highlight;
    QColor highlightText;
    QColor edgeLight;  // the raised edge of header cells, top and left
    QColor edgeShadow; // bottom and right
    QColor fixedLine;  // grid lines within the header areas
    QColor dataLine;   // grid lines between data cells
    bool raisedFixedCells = true;
    // The current cell is drawn focused once the grid is its window's active control.
    bool focused = false;
    // While editing, the editor stands over the current cell instead of its drawing.
    bool editing = false;
};

// Draws a grid's cells, lines and the room past them, in client coordinates, touching only the
// cells that meet the rectangle given.
class GridPainter
{
public:
    GridPainter(const GridCore &core, const GridLook &look, const TextGlyphs &glyphs);

    // The painter is set up for client coordinates and clipped to `dirty`, which lies inside
    // the client area. Only cells that meet it are drawn.
    void paint(QPainter &painter, const QRect &dirty) const;

    // Where a cell's text starts, relative to the top-left corner of its area.
    static constexpr int textInset = 2;

private:
    struct AxisPart
    {
        int begin = 0; // first pixel
        int end = 0;   // one past the last pixel
        std::size_t firstSpan = 0;
        std::size_t endSpan = 0;
    };

    void paintLines(QPainter &painter, const QRect &area, const AxisPart &columns, const AxisPart &rows,
                    bool fixedArea) const;
    void paintCell(QPainter &painter, const QRect &dirty, const CellSpan &column, const CellSpan &row) const;
    void paintFocusedCell(QPainter &painter, const QRect &area, const QColor &background, const QColor &ink,
                          const TextBuffer &text) const;
    // How much of a cell's text can show in its area: a cell may hold far more than it can
    // ever show, and drawing only that keeps a long text as quick as a short one.
    qsizetype shownLength(const TextBuffer &text, const QRect &area) const;

    const GridCore &m_core;
    const GridLook &m_look;
    const TextGlyphs &m_glyphs;
    const std::vector<CellSpan> &m_columns;
    const std::vector<CellSpan> &m_rows;
    GridAxisLayout m_columnLayout;
    GridAxisLayout m_rowLayout;
    QRect m_selection;
    QPoint m_current;
    bool m_drawFocusSelected = false;
};
