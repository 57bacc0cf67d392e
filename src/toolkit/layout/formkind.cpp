#include "controls/menu.h"
#include "forms/form.h"
#include "layout/kinds.h"

#include <QWidget>

namespace layout {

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

TForm *asForm(QObject *object)
{
    return static_cast<TForm *>(object);
}

int asInt(const Property &p, Loader &l)
{
    return static_cast<int>(l.integer(p));
}

} // namespace

void registerFormKind(Registry &registry)
{
    Kind kind;
    kind.name = QStringLiteral("TForm");
    kind.isControl = false;
    auto &s = kind.setters;
    s[QStringLiteral("Left")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setStoredLeft(asInt(p, l)); };
    s[QStringLiteral("Top")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setStoredTop(asInt(p, l)); };
    s[QStringLiteral("Width")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setStoredWidth(asInt(p, l)); };
    s[QStringLiteral("Height")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setStoredHeight(asInt(p, l)); };
    s[QStringLiteral("ClientWidth")] = [](QObject *o, const Property &p, Loader &l) {
        asForm(o)->setStoredClientWidth(asInt(p, l));
    };
    s[QStringLiteral("ClientHeight")] = [](QObject *o, const Property &p, Loader &l) {
        asForm(o)->setStoredClientHeight(asInt(p, l));
    };
    s[QStringLiteral("Caption")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setWindowTitle(l.string(p)); };
    s[QStringLiteral("Font.*")] = [](QObject *o, const Property &p, Loader &l) {
        FontSpec font = asForm(o)->fontSpec();
        readFontProperty(font, p, l);
        asForm(o)->setFontSpec(font);
    };
    s[QStringLiteral("Color")] = [](QObject *o, const Property &p, Loader &l) {
        const QString color = l.name(p);
        if (!colors::isKnown(color))
            l.fail(p.line, QStringLiteral("Unbekannte Farbe %1").arg(color));
        auto *form = asForm(o);
        QPalette palette = form->palette();
        palette.setColor(QPalette::Button, colors::named(color, palette));
        form->setPalette(palette);
    };
    s[QStringLiteral("BorderStyle")] = [](QObject *o, const Property &p, Loader &l) {
        const int style = l.choice(p, {QStringLiteral("bsSizeable"), QStringLiteral("bsDialog")});
        asForm(o)->setBorderStyle(style == 0 ? TForm::BorderStyle::Sizeable : TForm::BorderStyle::Dialog);
    };
    s[QStringLiteral("Position")] = [](QObject *o, const Property &p, Loader &l) {
        const int position = l.choice(p, {QStringLiteral("poDesigned"), QStringLiteral("poScreenCenter")});
        asForm(o)->setPosition(position == 0 ? TForm::Position::Designed : TForm::Position::ScreenCenter);
    };
    s[QStringLiteral("PixelsPerInch")] = [](QObject *o, const Property &p, Loader &l) {
        asForm(o)->setPixelsPerInch(asInt(p, l));
    };
    s[QStringLiteral("TextHeight")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setTextHeight(asInt(p, l)); };
    s[QStringLiteral("ActiveControl")] = [](QObject *o, const Property &p, Loader &l) {
        const QString target = l.name(p);
        const int line = p.line;
        l.later([o, target, line, &l] {
            auto *control = qobject_cast<QWidget *>(l.component(target, line));
            if (!control || !asForm(o)->controlInfo(control))
                l.fail(line, QStringLiteral("%1 ist kein Steuerelement").arg(target));
            asForm(o)->setActiveControl(control);
        });
    };
    s[QStringLiteral("OnActivate")] = [](QObject *o, const Property &p, Loader &l) { asForm(o)->setOnActivate(l.handler(p)); };
    s[QStringLiteral("Menu")] = [](QObject *o, const Property &p, Loader &l) {
        const QString target = l.name(p);
        const int line = p.line;
        l.later([o, target, line, &l] {
            auto *menu = qobject_cast<TMainMenu *>(l.component(target, line));
            if (!menu)
                l.fail(line, QStringLiteral("%1 ist kein Hauptmenü").arg(target));
            asForm(o)->setMainMenu(menu);
        });
    };
    registry.add(kind);
}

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
