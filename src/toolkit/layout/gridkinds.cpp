/*
 * Registers the string grid, whose numeric and option properties are fields of one settings
 * structure. Their setters read the value first, then copy the grid's settings, change one field
 * and hand the whole back, so that the grid can refuse a combination. The colours bypass the
 * settings and go to the grid by name.
 */
#include "gridwidget/stringgrid.h"
#include "layout/kinds.h"

#include <functional>

namespace layout {

namespace {

TStringGrid *asGrid(QObject *object)
{
    return static_cast<TStringGrid *>(object);
}

// Changes one of the grid's settings. Settings that no grid can have (a fixed column for every
// column, say) are the description's fault.
void changeSettings(QObject *object, const Property &property, Loader &loader,
                    const std::function<void(GridSettings &)> &change)
{
    // Each property takes effect at once, so the grid judges it against the values set so far, not
    // against lines still to come.
    GridSettings settings = asGrid(object)->settings();
    change(settings);
    try {
        asGrid(object)->setSettings(settings);
    } catch (const GridSettingsError &error) {
        // Turns the grid's own error into one that names the description's file and line.
        loader.fail(property.line, error.message());
    }
}

Setter integerSetting(int GridSettings::*member)
{
    // The pointer to member picks the field, so one setter serves all the plain numbers.
    return [member](QObject *o, const Property &p, Loader &l) {
        const int value = l.integer(p);
        changeSettings(o, p, l, [member, value](GridSettings &s) { s.*member = value; });
    };
}

} // namespace

void registerGridKinds(Registry &registry)
{
    Kind kind;
    kind.name = QStringLiteral("TStringGrid");
    kind.create = [](QObject *, QWidget *container, Loader &l, int) -> QObject * {
        // The window's dialog keys (Enter, Esc, Tab, the arrows) are the grid's own.
        return makeControl<TStringGrid>(container, l, {.canFocus = true, .tabStop = true, .wantsAllKeys = true});
    };
    // Comes before the other setters because it asserts that its names are still free, whereas the
    // assignments below would silently replace an entry.
    addDeclaredProperties(kind, TStringGrid::staticMetaObject, QWidget::staticMetaObject);
    addControlSetters(kind);
    auto &s = kind.setters;
    s[QStringLiteral("ColCount")] = integerSetting(&GridSettings::ColCount);
    s[QStringLiteral("RowCount")] = integerSetting(&GridSettings::RowCount);
    s[QStringLiteral("DefaultColWidth")] = integerSetting(&GridSettings::DefaultColWidth);
    s[QStringLiteral("DefaultRowHeight")] = integerSetting(&GridSettings::DefaultRowHeight);
    s[QStringLiteral("FixedCols")] = integerSetting(&GridSettings::FixedCols);
    s[QStringLiteral("FixedRows")] = integerSetting(&GridSettings::FixedRows);
    s[QStringLiteral("GridLineWidth")] = integerSetting(&GridSettings::GridLineWidth);
    s[QStringLiteral("Options")] = [](QObject *o, const Property &p, Loader &l) {
        // Starts empty, so the set replaces the grid's options instead of adding to them; Options
        // = [] turns all of them off.
        GridOptions options;
        for (const QString &name : l.set(p)) {
            const std::optional<GridOption> option = gridOptionFromName(name);
            if (!option)
                l.fail(p.line, QStringLiteral("Unbekannte Gitteroption %1").arg(name));
            options |= *option;
        }
        changeSettings(o, p, l, [options](GridSettings &settings) { settings.Options = options; });
    };
    s[QStringLiteral("ScrollBars")] = [](QObject *o, const Property &p, Loader &l) {
        // The position in this list is cast to GridScrollBars, so the names must stand in the
        // enumeration's order: ssVertical gives 2.
        const int choice = l.choice(p,
                                    {QStringLiteral("ssNone"), QStringLiteral("ssHorizontal"),
                                     QStringLiteral("ssVertical"), QStringLiteral("ssBoth")});
        changeSettings(o, p, l,
                       [choice](GridSettings &settings) { settings.ScrollBars = static_cast<GridScrollBars>(choice); });
    };
    s[QStringLiteral("Color")] = [](QObject *o, const Property &p, Loader &l) {
        asGrid(o)->setColorName(colourName(p, l));
    };
    s[QStringLiteral("FixedColor")] = [](QObject *o, const Property &p, Loader &l) {
        asGrid(o)->setFixedColorName(colourName(p, l));
    };
    registry.add(std::move(kind));
}

} // namespace layout
