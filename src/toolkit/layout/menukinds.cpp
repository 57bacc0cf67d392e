#include "controls/menu.h"
#include "layout/kinds.h"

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
                l.fail(l.componentLine(), QStringLiteral("Ein Menüeintrag gehört in ein Menü"));
            return new TMenuItem(owner);
        };
        auto &s = kind.setters;
        auto item = [](QObject *o) { return static_cast<TMenuItem *>(o); };
        s[QStringLiteral("Caption")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setCaption(l.string(p)); };
        s[QStringLiteral("Checked")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setChecked(l.boolean(p)); };
        s[QStringLiteral("Enabled")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setEnabled(l.boolean(p)); };
        s[QStringLiteral("ShortCut")] = [item](QObject *o, const Property &p, Loader &l) {
            // Shortcut keys are not built into the bar; a description asking for one would
            // otherwise lose it without a word.
            const qint64 shortCut = l.integer(p);
            if (shortCut != 0)
                l.fail(p.line, QStringLiteral("Menüeinträge haben keinen ShortCut"));
            item(o)->setShortCut(0);
        };
        s[QStringLiteral("OnClick")] = [item](QObject *o, const Property &p, Loader &l) { item(o)->setOnClick(l.handler(p)); };
        registry.add(kind);
    }
}

} // namespace layout
