#include "layout/kinds.h"

#include <QWidget>

namespace layout {

const Registry &standardKinds()
{
    static const Registry registry = [] {
        Registry r;
        // Registered explicitly: a static library drops registrations nobody refers to.
        registerFormKind(r);
        registerControlKinds(r);
        registerMenuKinds(r);
        registerGridKinds(r);
        return r;
    }();
    return registry;
}

void readFontProperty(FontSpec &font, const Property &property, Loader &loader)
{
    const QString member = property.name.mid(property.name.indexOf(QLatin1Char('.')) + 1);
    if (member == QLatin1String("Name")) {
        font.name = loader.string(property);
    } else if (member == QLatin1String("Height")) {
        font.height = static_cast<int>(loader.integer(property));
    } else if (member == QLatin1String("Color")) {
        const QString color = loader.name(property);
        if (!colors::isKnown(color))
            loader.fail(property.line, QStringLiteral("Unbekannte Farbe %1").arg(color));
        font.color = color;
    } else if (member == QLatin1String("Style")) {
        font.bold = font.italic = font.underline = font.strikeOut = false;
        for (const QString &style : loader.set(property)) {
            if (style == QLatin1String("fsBold"))
                font.bold = true;
            else if (style == QLatin1String("fsItalic"))
                font.italic = true;
            else if (style == QLatin1String("fsUnderline"))
                font.underline = true;
            else if (style == QLatin1String("fsStrikeOut"))
                font.strikeOut = true;
            else
                loader.fail(property.line, QStringLiteral("Unbekannter Schriftstil %1").arg(style));
        }
    } else if (member == QLatin1String("Charset")) {
        loader.name(property);
    } else {
        loader.fail(property.line, QStringLiteral("Schriften haben keine Eigenschaft %1").arg(member));
    }
}

namespace {

int asInt(const Property &p, Loader &l)
{
    return static_cast<int>(l.integer(p));
}

} // namespace

void addControlSetters(Kind &kind)
{
    auto info = [](QObject *o, Loader &l) -> ControlInfo & {
        ControlInfo *found = l.form()->controlInfo(static_cast<QWidget *>(o));
        Q_ASSERT(found);
        return *found;
    };
    auto &s = kind.setters;
    // Each of the four bounds changes one side of the stored rectangle and places the control.
    auto bound = [info](void (QRect::*set)(int)) {
        return [info, set](QObject *o, const Property &p, Loader &l) {
            ControlInfo &c = info(o, l);
            (c.bounds.*set)(asInt(p, l));
            c.widget->setGeometry(c.bounds);
        };
    };
    s[QStringLiteral("Left")] = bound(&QRect::moveLeft);
    s[QStringLiteral("Top")] = bound(&QRect::moveTop);
    s[QStringLiteral("Width")] = bound(&QRect::setWidth);
    s[QStringLiteral("Height")] = bound(&QRect::setHeight);
    s[QStringLiteral("Align")] = [info](QObject *o, const Property &p, Loader &l) {
        const int align = l.choice(p, {QStringLiteral("alNone"), QStringLiteral("alTop"), QStringLiteral("alBottom"),
                                       QStringLiteral("alLeft"), QStringLiteral("alRight"), QStringLiteral("alClient")});
        info(o, l).align = static_cast<Align>(align);
    };
    s[QStringLiteral("Visible")] = [](QObject *o, const Property &p, Loader &l) {
        static_cast<QWidget *>(o)->setVisible(l.boolean(p));
    };
    s[QStringLiteral("Enabled")] = [](QObject *o, const Property &p, Loader &l) {
        static_cast<QWidget *>(o)->setEnabled(l.boolean(p));
    };
    // What a screen reader calls the control, where its kind and text do not say it.
    s[QStringLiteral("AccessibleName")] = [](QObject *o, const Property &p, Loader &l) {
        static_cast<QWidget *>(o)->setAccessibleName(l.string(p));
    };
    s[QStringLiteral("TabOrder")] = [info](QObject *o, const Property &p, Loader &l) { info(o, l).tabOrder = asInt(p, l); };
    s[QStringLiteral("TabStop")] = [info](QObject *o, const Property &p, Loader &l) { info(o, l).tabStop = l.boolean(p); };
    s[QStringLiteral("ParentFont")] = [info](QObject *o, const Property &p, Loader &l) {
        ControlInfo &c = info(o, l);
        c.ownFont = !l.boolean(p);
    };
    s[QStringLiteral("Font.*")] = [info](QObject *o, const Property &p, Loader &l) {
        ControlInfo &c = info(o, l);
        readFontProperty(c.font, p, l);
        c.ownFont = true;
        c.widget->setFont(fonts::resolve(c.font));
        QPalette palette = c.widget->palette();
        palette.setColor(QPalette::WindowText, colors::named(c.font.color, palette));
        palette.setColor(QPalette::ButtonText, colors::named(c.font.color, palette));
        c.widget->setPalette(palette);
    };
}

} // namespace layout
