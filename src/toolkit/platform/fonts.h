#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPoint;

// A font as a stored description gives it: face name, character height in pixels (negative
// numbers, as stored, mean the height of the characters without leading), style and colour.
struct FontSpec
{
    QString name = QStringLiteral("MS Sans Serif");
    int height = -11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString color = QStringLiteral("clWindowText");

    bool operator==(const FontSpec &) const = default;
};

namespace fonts {

// Makes the bitmap-style stand-ins for the classic faces known to Qt. The fonts that Debian
// ships for them are not indexed by fontconfig, so they are registered by file at start-up.
void registerStandIns();

// The Qt font that shows a stored font on this machine. For the classic bitmap faces its
// pixel size is the strike to draw from, and bold asks for the classic emboldening; draw
// such a font through Face, which knows both.
QFont resolve(const FontSpec &wanted);

// The height of "0" in the font, the figure that scaling at creation compares.
int textHeight(const QFont &font);

// How text in one font is measured and drawn here.
//
// The classic faces are bitmap fonts with a strike for each size. Their stand-ins carry the
// same strikes, but Qt's font database only ever offers the first of them, so the others are
// drawn straight from the font file. Those faces have no bold strikes either: bold is made by
// drawing every glyph a second time one pixel to the right, which makes every character one
// pixel wider and the whole line one pixel longer still.
// Any other font is drawn by Qt as it is.
class Face
{
public:
    explicit Face(const QFont &font);

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }
    // The room the text takes on a line, the overstrike of emboldened text included.
    int width(const QString &text) const;
    // Draws one line with the top of its cell at `topLeft`, in the painter's pen colour.
    void draw(QPainter &painter, const QPoint &topLeft, const QString &text) const;

    bool isBitmapStrike() const { return m_raw.isValid(); }
    bool isEmboldened() const { return m_embolden; }

private:
    QFont m_font;
    QRawFont m_raw;
    bool m_embolden = false;
    int m_ascent = 0;
    int m_descent = 0;
};

// The lines a label shows when it breaks its text at word boundaries to fit `width`: words
// are kept whole, even one wider than the line, and the blank where a line breaks goes.
QStringList wrapLines(const Face &face, const QString &text, int width);

} // namespace fonts

// The classic palette and the named system colours of stored descriptions.
namespace colors {

QPalette classicPalette();
// A named colour ("clBtnFace", "clBlack", ...) from the palette or the fixed colours;
// an invalid QColor when the name is unknown.
QColor named(const QString &name, const QPalette &palette);
bool isKnown(const QString &name);

} // namespace colors
