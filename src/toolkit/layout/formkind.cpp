#include "controls/menu.h"
#include "forms/form.h"
#include "layout/kinds.h"

#include <QWidget>

namespace layout {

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

} // namespace layout
