/*
 * Measures and draws runs of code page text from two tables with an entry for each byte value: a
 * glyph index and a whole-pixel advance. The constructor fills them from the font once, and
 * fitting, measuring and drawing then look bytes up in them. If the font yields no valid raw font,
 * the glyph table stays zero and drawing goes through the painter's ordinary text call.
 */
#include "gridwidget/textglyphs.h"

#include "gridcore/codepage.h"
#include "gridcore/textbuffer.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

namespace {

// An unassigned place of the code page, where the classic faces keep their solid box.
constexpr uchar unassigned = 0x81;

} // namespace

TextGlyphs::TextGlyphs(const QFont &font) : m_font(font), m_raw(QRawFont::fromFont(font))
{
    const QFontMetrics metrics(font);
    m_ascent = metrics.ascent();
    m_height = metrics.height();
    if (!m_raw.isValid()) {
        for (int b = 0; b < 256; ++b)
            m_advance[b] = metrics.horizontalAdvance(QChar(codepage::toUnicode(uchar(b < 32 ? unassigned : b))));
        return;
    }
    // Falls back to glyph 0, the font's missing glyph, unless the character maps to exactly one
    // glyph.
    auto glyphOf = [this](char16_t ch) -> quint32 {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString(QChar(ch)));
        return glyphs.size() == 1 ? glyphs.first() : 0;
    };
    const quint32 missing = glyphOf(unassigned);
    for (int b = 0; b < 256; ++b)
        m_glyph[b] = b < 32 ? missing : glyphOf(codepage::toUnicode(uchar(b)));
    const QList<quint32> all(m_glyph.begin(), m_glyph.end());
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(all);
    // Rounding each advance by itself keeps every sum of advances a whole pixel position.
    for (int b = 0; b < 256; ++b)
        m_advance[b] = qRound(advances.value(b).x());
}

// A byte counts if it starts inside the width, so the last may overhang: with advances of 7 and a
// width of 20, three bytes fit, ending at 21.
qsizetype TextGlyphs::fit(const TextBuffer &text, qsizetype from, int width, int stop, int stopToo) const
{
    qsizetype i = from;
    int used = 0;
    const qsizetype size = text.size();
    // However many characters of no width a font has, no more characters than pixels show.
    const qsizetype end = std::min(size, from + qsizetype(std::max(width, 0)));
    while (i < end && used < width) {
        const uchar b = text.at(i);
        // The default stops of -1 equal no byte, and a stop byte found is not counted.
        if (b == stop || b == stopToo)
            break;
        used += m_advance[b];
        ++i;
    }
    return i - from;
}

int TextGlyphs::width(const TextBuffer &text, qsizetype from, qsizetype to) const
{
    int used = 0;
    for (qsizetype i = from; i < to; ++i)
        used += m_advance[text.at(i)];
    return used;
}

void TextGlyphs::draw(QPainter &painter, const QPoint &topLeft, const TextBuffer &text, qsizetype from,
                      qsizetype to) const
{
    if (to <= from)
        return;
    if (!m_raw.isValid()) {
        QString shown = codepage::toUnicode(text.mid(from, to - from));
        for (QChar &ch : shown) {
            if (ch.unicode() < 32)
                ch = QChar(codepage::toUnicode(unassigned));
        }
        painter.setFont(m_font);
        painter.drawText(topLeft.x(), topLeft.y() + m_ascent, shown);
        return;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(to - from);
    positions.reserve(to - from);
    int x = 0;
    for (qsizetype i = from; i < to; ++i) {
        const uchar b = text.at(i);
        glyphs.append(m_glyph[b]);
        positions.append(QPointF(x, 0));
        // Stepping by the same advances as width() makes drawn and measured positions agree.
        x += m_advance[b];
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // Glyph runs are placed by their baseline, hence the added ascent.
    painter.drawGlyphRun(QPointF(topLeft.x(), topLeft.y() + m_ascent), run);
}
