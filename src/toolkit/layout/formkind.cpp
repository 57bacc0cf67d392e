/*
 * Registers how a window takes its own properties. The kind has no create function, because the
 * loader applies the root node to a form that already exists. ActiveControl and Menu refer to
 * other components, so their setters only read the name and leave the lookup to a deferred step.
 */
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

} // namespace

void registerFormKind(Registry &registry)
{
    Kind kind;
    kind.name = QStringLiteral("TForm");
    addDeclaredProperties(kind, TForm::staticMetaObject, QWidget::staticMetaObject);
    auto &s = kind.setters;
    s[QStringLiteral("Font.*")] = [](QObject *o, const Property &p, Loader &l) {
        // Each Font line changes one member of the current font and leaves the others as they
        // were.
        FontSpec font = asForm(o)->fontSpec();
        readFontProperty(font, p, l);
        asForm(o)->setFontSpec(font);
    };
    s[QStringLiteral("Color")] = [](QObject *o, const Property &p, Loader &l) {
        const QString color = colourName(p, l);
        auto *form = asForm(o);
        QPalette palette = form->palette();
        palette.setColor(QPalette::Button, colors::named(color, palette));
        form->setPalette(palette);
    };
    s[QStringLiteral("ActiveControl")] = [](QObject *o, const Property &p, Loader &l) {
        const QString target = l.name(p);
        const int line = p.line;
        // Capturing the loader by reference works because apply() runs the deferred steps before
        // it returns.
        l.later([o, target, line, &l] {
            auto *control = qobject_cast<QWidget *>(l.component(target, line));
            // The cast gives null for a component that is no widget; a widget must also be
            // recorded with the form as a control.
            if (!control || !asForm(o)->controlInfo(control))
                l.fail(line, QStringLiteral("%1 ist kein Steuerelement").arg(target));
            asForm(o)->setActiveControl(control);
        });
    };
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
    registry.add(std::move(kind));
}

} // namespace layout
