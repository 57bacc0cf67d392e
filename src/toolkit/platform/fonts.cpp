/*
 * Turns stored font descriptions into fonts that Qt can show, measures and draws text in them, and
 * supplies the classic colours. registerStandIns() fills a table from classic face to the family
 * Qt reports for the registered file; resolve() looks a description up there and picks a strike,
 * or settles for ordinary outline families. Face then asks strikeOf() for the same strike by
 * family and pixel size, and measures and draws its glyphs directly, or leaves both to Qt when
 * there is none. Both tables are shared by all callers, and registration has to come before the
 * first font is resolved or measured.
 */
#include "platform/fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QFontMetrics>
#include <QHash>
#include <QPalette>

#include <algorithm>

namespace fonts {

namespace {

// A classic bitmap face and its strikes: the character height a description asks for (the
// cell less its internal leading) and the strike that has it.
struct Strike
{
    const char *face;
    int characterHeight;
    int cell;
};

// resolve() compares characterHeight with the stored height less its sign, and uses cell as the
// pixel size. A stored -11 in MS Sans Serif meets the first row and gives 13 pixels; 12 meets no
// row and takes the fallback families.
const Strike strikes[] = {
    {"MS Sans Serif", 11, 13},
    {"MS Sans Serif", 13, 16},
    {"MS Sans Serif", 16, 20},
    {"System", 13, 16},
};

struct StandIn
{
    // The name Qt knows the registered file by, which need not be the classic face's name.
    QString family;
};

// Stand-ins registered from files, keyed by the classic face they stand in for.
QHash<QString, StandIn> &standIns()
{
    static QHash<QString, StandIn> faces;
    return faces;
}

// A file that cannot be opened, or that Qt does not take as a font, leaves the face without an
// entry, and resolve() then falls back for it.
void registerFile(const QString &face, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        standIns().insert(face, StandIn {families.first()});
}

// The table is keyed by classic face, so finding a family means going through its values. The
// pointer leads into the table and holds only until the table is next changed.
const StandIn *standInForFamily(const QString &family)
{
    for (const StandIn &standIn : std::as_const(standIns())) {
        if (standIn.family == family)
            return &standIn;
    }
    return nullptr;
}

// Loading a strike builds a font engine, so each is loaded once. The engines go with the
// application object, before Qt's font machinery does.
QHash<QPair<QString, int>, QRawFont> &loadedStrikes()
{
    static QHash<QPair<QString, int>, QRawFont> loaded;
    return loaded;
}

// Runs as a post routine when the application object is destroyed.
void forgetStrikes()
{
    loadedStrikes().clear();
}

QRawFont strikeOf(const QString &family, int cell)
{
    QHash<QPair<QString, int>, QRawFont> &loaded = loadedStrikes();
    // Each load below inserts an entry, even a failed one, so the table is empty only before the
    // first load and after forgetStrikes(). That registers the routine once for each filling.
    if (loaded.isEmpty())
        qAddPostRoutine(forgetStrikes);
    const QPair<QString, int> key(family, cell);
    const auto it = loaded.constFind(key);
    if (it != loaded.constEnd())
        return it.value();
    QRawFont raw;
    if (standInForFamily(family)) {
        // Setting a face up is the expensive part; the other strikes of a face are taken from
        // the one already set up.
        const auto sibling = std::find_if(loaded.constBegin(), loaded.constEnd(), [&](const QRawFont &other) {
            return other.isValid() && other.familyName() == family;
        });
        if (sibling != loaded.constEnd()) {
            // QRawFont is implicitly shared, so resizing this copy leaves the sibling in the table
            // at its own size.
            raw = sibling.value();
            raw.setPixelSize(cell);
        } else {
            // The face as the text machinery loads it for a font of this strike, so that the
            // menus and the windows' own texts share one loaded face.
            QFont font(family);
            font.setPixelSize(cell);
            font.setStyleStrategy(QFont::NoAntialias);
            font.setHintingPreference(QFont::PreferFullHinting);
            raw = QRawFont::fromFont(font);
            // Qt answers with another family when it cannot match the one asked for; such a font
            // is dropped.
            if (raw.familyName() != family)
                raw = QRawFont();
        }
        // A font without that strike gives another size; it must not pass for it.
        if (raw.isValid() && qRound(raw.ascent() + raw.descent()) != cell)
            raw = QRawFont();
    }
    loaded.insert(key, raw);
    return raw;
}

} // namespace

// Does nothing once a face is registered; if no file could be registered, a later call tries
// again.
void registerStandIns()
{
    if (!standIns().isEmpty())
        return;
    const QString dir = QStringLiteral("/usr/share/wine/fonts/");
    registerFile(QStringLiteral("MS Sans Serif"), dir + QStringLiteral("ms_sans_serif.ttf"));
    registerFile(QStringLiteral("System"), dir + QStringLiteral("system.ttf"));
}

QFont resolve(const FontSpec &wanted)
{
    const int pixels = wanted.height < 0 ? -wanted.height : wanted.height;
    QFont font;
    const auto standIn = standIns().constFind(wanted.name);
    const Strike *strike = nullptr;
    // Strikes are drawn glyph by glyph without slant or lines, so a description with any of these
    // styles takes the fallback families, where Qt draws them.
    if (standIn != standIns().constEnd() && !wanted.italic && !wanted.underline && !wanted.strikeOut) {
        for (const Strike &candidate : strikes) {
            if (wanted.name == QLatin1String(candidate.face) && candidate.characterHeight == pixels
                && strikeOf(standIn->family, candidate.cell).isValid())
                strike = &candidate;
        }
    }
    if (strike) {
        font.setFamily(standIn->family);
        font.setPixelSize(strike->cell);
        // The system face is heavy by itself; only the others are emboldened.
        font.setBold(wanted.bold && wanted.name != QLatin1String("System"));
    } else {
        // Here the character height itself becomes the pixel size; no leading is added, and bold
        // is a real weight that Qt picks.
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(pixels);
        font.setBold(wanted.bold);
    }
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    // The same settings strikeOf() loads with, which lets both share one loaded face.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Goes through Face so that a strike is measured by its own ascent and descent, not by what Qt's
// metrics say.
int textHeight(const QFont &font)
{
    return Face(font).height();
}

Face::Face(const QFont &font) : m_font(font)
{
    // pixelSize() is -1 for a font sized in points; such a font has no strike and is left to Qt.
    if (!font.italic() && !font.underline() && !font.strikeOut() && font.pixelSize() > 0)
        m_raw = strikeOf(font.family(), font.pixelSize());
    if (m_raw.isValid()) {
        // Set only with a strike. For other fonts the bold weight is already in m_font, and
        // widening the text as well would count it twice.
        m_embolden = font.bold();
        m_ascent = qRound(m_raw.ascent());
        m_descent = qRound(m_raw.descent());
    } else {
        const QFontMetrics metrics(font);
        m_ascent = metrics.ascent();
        m_descent = metrics.descent();
    }
}

int Face::width(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    if (!m_raw.isValid())
        return QFontMetrics(m_font).horizontalAdvance(text);
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(text);
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    qreal total = 0;
    for (const QPointF &advance : advances)
        total += advance.x();
    // One pixel for each glyph and one for the last overstrike: three glyphs with advances of 18
    // in all take 22 pixels when emboldened. draw() spaces the glyphs by the same rule, so the two
    // must change together.
    const int extra = m_embolden ? static_cast<int>(glyphs.size()) + 1 : 0;
    return qRound(total) + extra;
}

void Face::draw(QPainter &painter, const QPoint &topLeft, const QString &text) const
{
    if (text.isEmpty())
        return;
    if (!m_raw.isValid()) {
        painter.save();
        painter.setFont(m_font);
        // drawText() takes the baseline, so the ascent is added to the top of the cell.
        painter.drawText(topLeft.x(), topLeft.y() + m_ascent, text);
        painter.restore();
        return;
    }
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(text);
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    // Positions are relative to the top left of the cell, with the baseline at the ascent.
    // Emboldened glyphs with advances 6 and 5 stand at 0 and 7, and their overstrikes at 1 and 8.
    for (const QPointF &advance : advances) {
        positions.append(QPointF(x, m_ascent));
        x += advance.x() + (m_embolden ? 1 : 0);
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(topLeft, run);
    if (m_embolden)
        painter.drawGlyphRun(topLeft + QPoint(1, 0), run);
}

QStringList wrapLines(const Face &face, const QString &text, int width)
{
    QStringList lines;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // An empty paragraph splits into one empty word, so blank lines are kept, words.first() is
    // always there, and an empty text gives one empty line.
    for (const QString &paragraph : normalised.split(QLatin1Char('\n'))) {
        const QStringList words = paragraph.split(QLatin1Char(' '));
        // The first word is taken unmeasured, which is how a word wider than the line gets a line
        // to itself. If "a bb" fits and "a bb ccc" does not, the lines are "a bb" and "ccc".
        QString line = words.first();
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString longer = line + QLatin1Char(' ') + words.at(i);
            if (face.width(longer) <= width) {
                line = longer;
            } else {
                lines.append(line);
                line = words.at(i);
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace fonts

namespace colors {

QPalette classicPalette()
{
    const QColor face(192, 192, 192), light(255, 255, 255), dark(128, 128, 128), shadow(0, 0, 0);
    const QColor highlight(0, 0, 128), white(255, 255, 255), black(0, 0, 0);
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, face);
        p.setColor(group, QPalette::Button, face);
        p.setColor(group, QPalette::Light, light);
        p.setColor(group, QPalette::Midlight, face);
        p.setColor(group, QPalette::Mid, dark);
        p.setColor(group, QPalette::Dark, dark);
        p.setColor(group, QPalette::Shadow, shadow);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, face);
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(group, QPalette::ToolTipText, black);
        // The groups differ only in the three text roles below, which turn grey when disabled.
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::WindowText, disabled ? dark : black);
        p.setColor(group, QPalette::Text, disabled ? dark : black);
        p.setColor(group, QPalette::ButtonText, disabled ? dark : black);
        p.setColor(group, QPalette::PlaceholderText, dark);
        p.setColor(group, QPalette::BrightText, white);
    }
    return p;
}

namespace {

struct Named
{
    const char *name;
    QPalette::ColorRole role; // NoRole for a fixed colour
    QRgb fixed;
};

// Entries with a role follow the palette passed to named(), and their fixed value is not used;
// entries with NoRole look the same under every palette.
const Named namedColors[] = {
    {"clBtnFace", QPalette::Button, 0},
    {"clBtnHighlight", QPalette::Light, 0},
    {"clBtnShadow", QPalette::Dark, 0},
    {"clWindow", QPalette::Base, 0},
    {"clWindowText", QPalette::Text, 0},
    {"clWindowFrame", QPalette::Shadow, 0},
    {"clHighlight", QPalette::Highlight, 0},
    {"clHighlightText", QPalette::HighlightedText, 0},
    {"clBtnText", QPalette::ButtonText, 0},
    {"clBlack", QPalette::NoRole, qRgb(0, 0, 0)},
    {"clWhite", QPalette::NoRole, qRgb(255, 255, 255)},
    {"clSilver", QPalette::NoRole, qRgb(192, 192, 192)},
    {"clGray", QPalette::NoRole, qRgb(128, 128, 128)},
    {"clNavy", QPalette::NoRole, qRgb(0, 0, 128)},
    {"clGreen", QPalette::NoRole, qRgb(0, 128, 0)},
};

} // namespace

// The name has to match exactly, case included. A role's colour comes from the palette's current
// colour group.
QColor named(const QString &name, const QPalette &palette)
{
    for (const Named &entry : namedColors) {
        if (name == QLatin1String(entry.name))
            return entry.role == QPalette::NoRole ? QColor(entry.fixed) : palette.color(entry.role);
    }
    return QColor();
}

// Only whether a colour is found counts here, so a default palette will do.
bool isKnown(const QString &name)
{
    return named(name, QPalette()).isValid();
}

} // namespace colors
