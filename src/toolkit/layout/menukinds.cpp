/*
 * Registers the main menu and its items, both constructed with the component that owns them and
 * not with the container widget.
 */
#include "controls/menu.h"
#include "layout/kinds.h"

namespace layout {

void registerMenuKinds(Registry &registry)
{
    {
        Kind kind;
        kind.name = QStringLiteral("TMainMenu");
        kind.create = [](QObject *owner, QWidget *, Loader &, int) -> QObject * { return new TMainMenu(owner); };
        registry.add(std::move(kind));
    }
    {
        Kind kind;
        kind.name = QStringLiteral("TMenuItem");
        kind.create = [](QObject *owner, QWidget *, Loader &l, int line) -> QObject * {
            // An item may sit in the menu or in another item, which makes submenus. The check runs
            // before anything is constructed.
            if (!qobject_cast<TMainMenu *>(owner) && !qobject_cast<TMenuItem *>(owner))
                l.fail(line, QStringLiteral("Ein Menüeintrag gehört in ein Menü"));
            return new TMenuItem(owner);
        };
        // Counting from QObject makes every writable property that TMenuItem adds available to a
        // description.
        addDeclaredProperties(kind, TMenuItem::staticMetaObject, QObject::staticMetaObject);
        kind.setters[QStringLiteral("ShortCut")] = [](QObject *o, const Property &p, Loader &l) {
            // Shortcut keys are not built into the bar; a description asking for one would
            // otherwise lose it without a word.
            if (l.integer(p) != 0)
                l.fail(p.line, QStringLiteral("Menüeinträge haben keinen ShortCut"));
            // Zero is the one value that gets this far.
            static_cast<TMenuItem *>(o)->setShortCut(0);
        };
        registry.add(std::move(kind));
    }
}

} // namespace layout
