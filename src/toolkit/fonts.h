#pragma once

#include <QColor>
#include <QFont>
#include <QString>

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

// The Qt font that shows a stored font on this machine.
QFont resolve(const FontSpec &spec);

// The height of "0" in the font, the figure that scaling at creation compares.
int textHeight(const QFont &font);

} // namespace fonts

// The classic palette and the named system colours of stored descriptions.
namespace colors {

QPalette classicPalette();
// A named colour ("clBtnFace", "clBlack", ...) from the palette or the fixed colours;
// an invalid QColor when the name is unknown.
QColor named(const QString &name, const QPalette &palette);
bool isKnown(const QString &name);

} // namespace colors
