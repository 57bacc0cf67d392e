/*
 * Sets up the grid control as a focusable widget that fills its area with the palette's base
 * colour, and describes its kind to the layout registry. The kind's creator and setters are put in
 * place before the registry is given it.
 */
#include "toolkit/grid/stringgrid.h"

#include "toolkit/layout/kinds.h"

TStringGrid::TStringGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setProperty("wantsAllKeys", true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

namespace layout {

void registerGridKinds(Registry &registry)
{
    Kind kind;
    kind.name = QStringLiteral("TStringGrid");
    kind.create = [](QObject *, QWidget *container, Loader &l) -> QObject * {
        return makeControl<TStringGrid>(container, l, true, true);
    };
    addControlSetters(kind);
    for (const char *name : {"ColCount", "RowCount", "DefaultColWidth", "DefaultRowHeight", "Options"})
        kind.setters[QString::fromLatin1(name)] = [](QObject *, const Property &, Loader &) { };
    registry.add(kind);
}

} // namespace layout
