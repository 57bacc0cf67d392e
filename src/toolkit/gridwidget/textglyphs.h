#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>

#include <array>

class QPainter;
class QPoint;
class TextBuffer;

// How a font draws the 256 characters of the code page, one glyph each, side by side: the way
// the classic faces put text on screen, without shaping. So every character takes its own
// room, a soft hyphen shows as the hyphen the font has for it, and a character the font
// cannot show, a line break for one, is drawn as the font's stand-in for a missing character.
// The classic faces' stand-in is their solid box, which their files also keep in the places
// the code page leaves unassigned.
class TextGlyphs
{
public:
    explicit TextGlyphs(const QFont &font);

    int advance(uchar byte) const { return m_advance[byte]; }
    int ascent() const { return m_ascent; }
    int height() const { return m_height; }

    // How many bytes of `text` from `from` on meet a line of `width` pixels: those that
    // start inside it. Bytes of `stop` or `stopToo` end the line there.
    qsizetype fit(const TextBuffer &text, qsizetype from, int width, int stop = -1, int stopToo = -1) const;
    int width(const TextBuffer &text, qsizetype from, qsizetype to) const;

    // Draws text[from, to) with the top of its line at `topLeft`, in the painter's pen colour.
    void draw(QPainter &painter, const QPoint &topLeft, const TextBuffer &text, qsizetype from, qsizetype to) const;

private:
    QFont m_font;
    QRawFont m_raw;
    std::array<quint32, 256> m_glyph {};
    std::array<int, 256> m_advance {};
    int m_ascent = 0;
    int m_height = 0;
};
