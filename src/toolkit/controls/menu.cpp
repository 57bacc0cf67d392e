#include "toolkit/controls/menu.h"

#include "toolkit/layout/kinds.h"

#include <QMenu>
#include <QMenuBar>

void TMenuItem::Click()
{
    if (m_enabled && m_onClick)
        m_onClick(this);
}

namespace {

void fillMenu(QMenu *menu, TMenuItem *parent)
{
    QObject::connect(menu, &QMenu::aboutToShow, parent, &TMenuItem::Click);
    for (TMenuItem *item : parent->items()) {
        if (item->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (!item->items().isEmpty()) {
            QMenu *sub = menu->addMenu(item->Caption());
            sub->setEnabled(item->Enabled());
            fillMenu(sub, item);
            continue;
        }
        QAction *action = menu->addAction(item->Caption());
        action->setEnabled(item->Enabled());
        if (item->Checked()) {
            // The check mark is the entry's look, not a state that choosing changes.
            action->setCheckable(true);
            action->setChecked(true);
            QObject::connect(action, &QAction::toggled, action, [action] { action->setChecked(true); });
        }
        QObject::connect(action, &QAction::triggered, item, &TMenuItem::Click);
    }
}

} // namespace

QMenuBar *TMainMenu::createMenuBar(QWidget *window)
{
    auto *bar = new QMenuBar(window);
    for (TMenuItem *title : items()) {
        QMenu *menu = bar->addMenu(title->Caption());
        menu->setEnabled(title->Enabled());
        fillMenu(menu, title);
    }
    bar->show();
    return bar;
}

namespace layout {

void registerMenuKinds(Registry &registry)
{
    {
        Kind kind;
        kind.name = QStringLiteral("TMainMenu");
        kind.isControl = false;
        kind.create = [](QObject *owner, QWidget *, Loader &) -> QObject * { return new TMainMenu(owner); };
        registry.add(kind);
    }
    {
        Kind kind;
        kind.name = QStringLiteral("TMenuItem");
        kind.isControl = false;
        kind.create = [](QObject *owner, QWidget *, Loader &l) -> QObject * {
            if (!qobject_cast<TMainMenu *>(owner) && !qobject_cast<TMenuItem *>(owner))
                l.fail(0, QStringLiteral("a menu entry belongs in a menu"));
            return new TMenuItem(owner);
        };
        auto &s = kind.setters;
        auto item = [](QObject *o) { return static_cast<TMenuItem *>(o); };
        s[QStringLiteral("Caption")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setCaption(l.string(p)); };
        s[QStringLiteral("Checked")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setChecked(l.boolean(p)); };
        s[QStringLiteral("Enabled")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setEnabled(l.boolean(p)); };
        s[QStringLiteral("ShortCut")] = [item](QObject *o, const Property &p, Loader &l) {
            item(o)->setShortCut(static_cast<int>(l.integer(p)));
        };
        s[QStringLiteral("OnClick")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setOnClick(l.handler(p)); };
        registry.add(kind);
    }
}

} // namespace layout
