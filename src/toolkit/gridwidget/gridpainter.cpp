/*
 * Paints a grid from the core's visible cell spans. The grid is split into four areas, fixed or
 * scrolling on each axis, and two passes go over them: lines first, then cells. A cell is filled
 * and lettered directly on the target, except the focused one, which is composed in an image
 * first. What lies past the last column and row is filled at the end. The painter's clip is shared
 * state: drawing text narrows it, and it must be back at the dirty rectangle before the next cell.
 */
#include "gridwidget/gridpainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

// The core, look, glyphs and span lists are held by reference, while layouts, selection and
// current cell are taken once here. The object therefore suits one paint: a core changed in
// between would leave the two out of step.
GridPainter::GridPainter(const GridCore &core, const GridLook &look, const TextGlyphs &glyphs)
    : m_core(core), m_look(look), m_glyphs(glyphs), m_columns(core.cellsInView(Axis::Horizontal)),
      m_rows(core.cellsInView(Axis::Vertical)), m_columnLayout(core.AxisLayout(Axis::Horizontal)),
      m_rowLayout(core.AxisLayout(Axis::Vertical)), m_selection(core.selection()), m_current(core.currentCell()),
      m_drawFocusSelected(core.settings().Options.testFlag(GridOption::goDrawFocusSelected))
{ }

void GridPainter::paint(QPainter &painter, const QRect &dirty) const
{
    // The fixed counts serve as indexes into the span lists, which relies on those lists starting
    // with the fixed cells, followed by the scrolled ones.
    const std::size_t fixedColumns = std::size_t(m_core.fixedCount(Axis::Horizontal));
    const std::size_t fixedRows = std::size_t(m_core.fixedCount(Axis::Vertical));
    const AxisPart columnParts[2] = {
        {0, m_columnLayout.fixedEnd, 0, fixedColumns},
        {m_columnLayout.fixedEnd, m_columnLayout.cellsEnd, fixedColumns, m_columns.size()},
    };
    const AxisPart rowParts[2] = {
        {0, m_rowLayout.fixedEnd, 0, fixedRows},
        {m_rowLayout.fixedEnd, m_rowLayout.cellsEnd, fixedRows, m_rows.size()},
    };
    const QRect client(QPoint(0, 0), m_core.clientSize());

    // Lines first, then the cells of each area, which never cover a line.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                const AxisPart &columns = columnParts[c];
                const AxisPart &rows = rowParts[r];
                // Without fixed columns or rows the fixed part runs from 0 to 0 and is skipped.
                if (columns.end <= columns.begin || rows.end <= rows.begin)
                    continue;
                // The part ends are exclusive but QRect corners are inclusive, hence the -1: a
                // part from 0 to 65 covers pixels 0 to 64.
                const QRect area = QRect(QPoint(columns.begin, rows.begin), QPoint(columns.end - 1, rows.end - 1))
                                       .intersected(client)
                                       .intersected(dirty);
                if (area.isEmpty())
                    continue;
                if (pass == 0) {
                    // Three of the four areas count as fixed: the corner, the header row and the
                    // header column.
                    paintLines(painter, area, columns, rows, c == 0 || r == 0);
                    continue;
                }
                for (std::size_t j = rows.firstSpan; j < rows.endSpan; ++j) {
                    const CellSpan &row = m_rows[j];
                    // Spans are in ascending order, so the first one past the area ends the loop.
                    if (row.start > area.bottom())
                        break;
                    // A row starting at 25 with size 24 covers 25 to 48, so it is skipped when the
                    // area begins at 49.
                    if (row.start + row.size <= area.top())
                        continue;
                    for (std::size_t i = columns.firstSpan; i < columns.endSpan; ++i) {
                        const CellSpan &column = m_columns[i];
                        if (column.start > area.right())
                            break;
                        if (column.start + column.size <= area.left())
                            continue;
                        paintCell(painter, dirty, column, row);
                    }
                }
            }
        }
    }

    // The room past the last column and below the last row.
    const QRect right = QRect(QPoint(m_columnLayout.cellsEnd, 0), QPoint(client.right(), client.bottom()))
                            .intersected(dirty);
    if (!right.isEmpty())
        painter.fillRect(right, m_look.color);
    // This overlaps the room on the right in the bottom corner; both have the same colour, so the
    // order does not matter.
    const QRect below = QRect(QPoint(0, m_rowLayout.cellsEnd), QPoint(client.right(), client.bottom())).intersected(dirty);
    if (!below.isEmpty())
        painter.fillRect(below, m_look.color);
}

void GridPainter::paintLines(QPainter &painter, const QRect &area, const AxisPart &columns, const AxisPart &rows,
                             bool fixedArea) const
{
    const GridOptions options = m_core.settings().Options;
    const int columnLine = m_columnLayout.lineWidth;
    if (columnLine > 0) {
        // A line option that is off does not remove the line's room between cells. The strip is
        // still filled, in the area's background colour, or old pixels would stay there.
        const bool lines = options.testFlag(fixedArea ? GridOption::goFixedVertLine : GridOption::goVertLine);
        const QColor colour = lines ? (fixedArea ? m_look.fixedLine : m_look.dataLine)
                                    : (fixedArea ? m_look.fixedColor : m_look.color);
        for (std::size_t i = columns.firstSpan; i < columns.endSpan; ++i) {
            const int x = m_columns[i].start + m_columns[i].size;
            if (x > area.right())
                break;
            // A line may be several pixels wide or lie partly outside the area, so it is cut to
            // it.
            const QRect line = QRect(x, area.top(), columnLine, area.height()).intersected(area);
            if (!line.isEmpty())
                painter.fillRect(line, colour);
        }
    }
    // Row lines run across the full area after the column lines, so their colour wins at the
    // crossings.
    const int rowLine = m_rowLayout.lineWidth;
    if (rowLine > 0) {
        const bool lines = options.testFlag(fixedArea ? GridOption::goFixedHorzLine : GridOption::goHorzLine);
        const QColor colour = lines ? (fixedArea ? m_look.fixedLine : m_look.dataLine)
                                    : (fixedArea ? m_look.fixedColor : m_look.color);
        for (std::size_t j = rows.firstSpan; j < rows.endSpan; ++j) {
            const int y = m_rows[j].start + m_rows[j].size;
            if (y > area.bottom())
                break;
            const QRect line = QRect(area.left(), y, area.width(), rowLine).intersected(area);
            if (!line.isEmpty())
                painter.fillRect(line, colour);
        }
    }
}

void GridPainter::paintCell(QPainter &painter, const QRect &dirty, const CellSpan &column, const CellSpan &row) const
{
    // A cell cut by the client edge is treated as a smaller cell, so its raised edge or focus
    // rectangle is drawn along that client edge.
    const QRect area = QRect(column.start, row.start, column.size, row.size)
                           .intersected(QRect(QPoint(0, 0), m_core.clientSize()));
    if (!area.intersects(dirty))
        return;
    const int col = column.index;
    const int rowIndex = row.index;
    const bool fixed = col < m_core.fixedCount(Axis::Horizontal) || rowIndex < m_core.fixedCount(Axis::Vertical);
    const bool focused = m_look.focused && m_current == QPoint(col, rowIndex);
    if (focused && m_look.editing) {
        // The editor covers this cell; while it is away for a moment the cell shows empty.
        painter.fillRect(area, m_look.color);
        return;
    }
    // With columns 1 to 3 of a row selected and the focus on column 1, columns 2 and 3 are
    // highlighted and column 1 stays plain, unless goDrawFocusSelected is set. Without focus all
    // three are highlighted.
    const bool selected = !fixed && m_selection.contains(col, rowIndex) && (!focused || m_drawFocusSelected);
    const QColor background = selected ? m_look.highlight : (fixed ? m_look.fixedColor : m_look.color);
    const QColor ink = selected ? m_look.highlightText : m_look.text;
    const TextBuffer &text = m_core.cellBuffer(col, rowIndex);
    if (focused) {
        paintFocusedCell(painter, area, background, ink, text);
        return;
    }

    painter.fillRect(area, background);
    if (const qsizetype shown = shownLength(text, area)) {
        // setClipRect replaces the clip instead of narrowing it, so the dirty rectangle has to be
        // included. The cell's area keeps long or tall text off its neighbours.
        painter.setClipRect(area.intersected(dirty));
        painter.setPen(ink);
        m_glyphs.draw(painter, area.topLeft() + QPoint(textInset, textInset), text, 0, shown);
        // Without this the following cells would be clipped to this one.
        painter.setClipRect(dirty);
    }
    if (fixed && m_look.raisedFixedCells) {
        // The light edges stop one pixel short, leaving the top-right and bottom-left corners to
        // the shadow: in a cell 64 wide the light covers x 0 to 62 and the shadow x 63.
        painter.fillRect(QRect(area.left(), area.top(), area.width() - 1, 1), m_look.edgeLight);
        painter.fillRect(QRect(area.left(), area.top(), 1, area.height() - 1), m_look.edgeLight);
        painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), m_look.edgeShadow);
        painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), m_look.edgeShadow);
    }
}

// The focused cell gets the focus rectangle: every other pixel of its outline inverted,
// starting with the top-left corner, so that it shows on any background and on the text. The
// cell is composed in a picture of its own, where the pixels can be inverted directly, and then
// put on screen in one piece.
void GridPainter::paintFocusedCell(QPainter &painter, const QRect &area, const QColor &background, const QColor &ink,
                                   const TextBuffer &text) const
{
    // The image is kept between calls and shared by all painters, so it is allocated again just
    // when the size changes. Painting must stay on one thread.
    static QImage cell;
    if (cell.size() != area.size())
        cell = QImage(area.size(), QImage::Format_RGB32);
    cell.fill(background);
    if (const qsizetype shown = shownLength(text, area)) {
        // This painter ends with the block, before the pixels are changed directly below. The
        // image bounds cut the text, so no clip is set.
        QPainter onCell(&cell);
        onCell.setPen(ink);
        m_glyphs.draw(onCell, QPoint(textInset, textInset), text, 0, shown);
    }
    const int w = cell.width();
    const int h = cell.height();
    // Flips the three colour bytes and leaves the top byte as it is: white 0xffffffff becomes
    // black 0xff000000.
    constexpr QRgb invert = 0x00ffffff;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(cell.scanLine(y));
        if (y == 0 || y == h - 1) {
            // Pixels whose x + y is even are inverted, which keeps the pattern unbroken around the
            // corners. In a cell 24 high the last row is y 23 and starts at x 1.
            for (int x = y % 2; x < w; x += 2)
                line[x] ^= invert;
        } else {
            if (y % 2 == 0)
                line[0] ^= invert;
            // In a cell one pixel wide both sides are the same pixel, and a second inversion would
            // undo the first.
            if (w > 1 && (w - 1 + y) % 2 == 0)
                line[w - 1] ^= invert;
        }
    }
    painter.drawImage(area.topLeft(), cell);
}

// Only the left inset is taken off the width, so text may run up to the right edge: a cell 64 wide
// offers 62 pixels.
qsizetype GridPainter::shownLength(const TextBuffer &text, const QRect &area) const
{
    // The text is drawn on one line, line breaks and all.
    return m_glyphs.fit(text, 0, area.width() - textInset);
}
