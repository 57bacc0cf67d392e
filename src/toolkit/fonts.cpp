/*
 * Turns font descriptions into Qt fonts, and colour names into colours taken from a palette or a
 * fixed table. registerStandIns fills a table shared by the whole process, which resolve then
 * reads, so it has to run first for the bitmap faces to be used; without it, resolve still answers
 * with scalable families. The colour half keeps no state: named looks a role up in whatever
 * palette the caller passes, such as the one classicPalette builds.
 */
#include "toolkit/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPalette>

namespace fonts {

namespace {

// Families registered from files, keyed by the classic face they stand in for.
QHash<QString, QString> &standIns()
{
    // Built on the first call, so the table exists whichever function reaches it first.
    static QHash<QString, QString> families;
    return families;
}

void registerFile(const QString &face, const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        standIns().insert(face, families.first());
}

} // namespace

void registerStandIns()
{
    // One registered face is enough to make later calls return here; if neither file loaded, the
    // next call tries both again.
    if (!standIns().isEmpty())
        return;
    const QString dir = QStringLiteral("/usr/share/wine/fonts/");
    registerFile(QStringLiteral("MS Sans Serif"), dir + QStringLiteral("ms_sans_serif.ttf"));
    registerFile(QStringLiteral("System"), dir + QStringLiteral("system.ttf"));
}

QFont resolve(const FontSpec &spec)
{
    // The sign of the height is dropped, so -11 and 11 ask for the same size.
    const int pixels = spec.height < 0 ? -spec.height : spec.height;
    QFont font;
    const QString bitmapFamily = standIns().value(spec.name);
    // The bitmap stand-ins carry one strike each and cannot embolden, so they serve only
    // where their strike is what the description asks for.
    const bool bitmapFits = !bitmapFamily.isEmpty()
        && ((spec.name == QLatin1String("MS Sans Serif") && pixels == 11 && !spec.bold)
            || (spec.name == QLatin1String("System") && pixels == 13));
    if (bitmapFits) {
        font.setFamily(bitmapFamily);
        // The size set here is the strike's own, not the one described: MS Sans Serif at height
        // -11 gives pixels 11 and is set to 13, while the scalable branch would keep 11.
        font.setPixelSize(spec.name == QLatin1String("System") ? 16 : 13);
    } else {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(pixels);
    }
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

int textHeight(const QFont &font)
{
    // Ascent plus descent, without the leading between lines.
    return QFontMetrics(font).height();
}

} // namespace fonts

namespace colors {

QPalette classicPalette()
{
    const QColor face(192, 192, 192), light(255, 255, 255), dark(128, 128, 128), shadow(0, 0, 0);
    const QColor highlight(0, 0, 128), white(255, 255, 255), black(0, 0, 0);
    QPalette p;
    // Setting a colour for one group leaves the others alone, so each role is set for all three.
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
        // Only the three text roles below differ by group: dark grey when disabled, black
        // otherwise.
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

// The match is exact and case-sensitive. A role entry follows the palette's current colour group,
// and an unlisted name gives an invalid QColor.
QColor named(const QString &name, const QPalette &palette)
{
    for (const Named &entry : namedColors) {
        if (name == QLatin1String(entry.name))
            return entry.role == QPalette::NoRole ? QColor(entry.fixed) : palette.color(entry.role);
    }
    return QColor();
}

bool isKnown(const QString &name)
{
    // Any palette will do here, since only whether the name is listed matters.
    return named(name, QPalette()).isValid();
}

} // namespace colors
