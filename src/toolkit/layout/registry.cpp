/*
 * Applies a parsed description to an existing form. The loader creates the components depth first,
 * records them by name, fills the window's fields and then runs each property's setter, which
 * calls back into the loader for a checked value. References between components wait in a list of
 * deferred steps until the whole tree stands. Any mismatch throws a LayoutError with file and
 * line, leaving the form partly built.
 */
#include "layout/registry.h"

#include "base/error.h"
#include "base/guardedcall.h"
#include "forms/form.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QWidget>

#include <limits>

namespace layout {

void Registry::add(Kind kind)
{
    // Copied out first, so that the key does not depend on a kind that is being moved from.
    const QString name = kind.name;
    m_kinds.insert(name, std::move(kind));
}

const Kind *Registry::find(const QString &name) const
{
    const auto it = m_kinds.constFind(name);
    // The result points into the registry's own table, so do not hold it across a later add().
    return it == m_kinds.constEnd() ? nullptr : &it.value();
}

Loader::Loader(TForm *form, const QString &fileName, const Registry &kinds)
    : m_form(form), m_fileName(fileName), m_registry(kinds)
{ }

void Loader::fail(int line, const QString &what) const
{
    throw LayoutError(m_fileName, line, what);
}

void Loader::apply(const Node &root)
{
    const QString className = QString::fromLatin1(m_form->metaObject()->className());
    // The names must be equal; a description for TForm1 does not fit a class derived from TForm1.
    if (root.kind != className)
        fail(root.line, QStringLiteral("Das Fenster ist von der Klasse %1, nicht %2").arg(className, root.kind));
    // Windows of every class share the setters registered under TForm.
    const Kind *formKind = m_registry.find(QStringLiteral("TForm"));
    Q_ASSERT(formKind);
    m_form->setObjectName(root.name);
    // Entered before the children, so that a child with the window's name is refused as a
    // duplicate.
    m_components.insert(root.name, m_form);

    // Children first, so that the window's own properties can name them; then the window's.
    for (const Node &child : root.children)
        create(child, m_form, m_form->clientArea());
    setAll(*formKind, m_form, root);
    // By now every component exists. A step must not call later() itself, as that would change the
    // list during the loop.
    for (const auto &step : std::as_const(m_later))
        step();

    // Every component field the window class declares must have been filled.
    const QMetaObject *meta = m_form->metaObject();
    // Starting at propertyOffset() limits the check to properties declared by the form's own
    // class, without inherited ones.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty field = meta->property(i);
        if (!(field.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        if (!field.read(m_form).value<QObject *>())
            fail(root.line, QStringLiteral("Keine Komponente für das Feld %1").arg(QString::fromLatin1(field.name())));
    }
}

void Loader::create(const Node &node, QObject *owner, QWidget *container)
{
    const Kind *kind = m_registry.find(node.kind);
    if (!kind)
        fail(node.line, QStringLiteral("Unbekannte Komponentenart %1").arg(node.kind));
    // Tested before creation, so a duplicate neither makes a component nor replaces the first
    // one's entry.
    if (m_components.contains(node.name))
        fail(node.line, QStringLiteral("Der Name %1 ist doppelt vergeben").arg(node.name));
    QObject *component = kind->create(owner, container, *this, node.line);
    component->setObjectName(node.name);
    m_components.insert(node.name, component);

    // The window's field of the same name, if it declares one, refers to the component.
    const QMetaObject *meta = m_form->metaObject();
    // The search covers inherited properties too. A component called windowTitle would find
    // QWidget's text property and be refused below, since that type has no meta-object.
    const int fieldIndex = meta->indexOfProperty(node.name.toLatin1().constData());
    if (fieldIndex >= 0) {
        const QMetaProperty field = meta->property(fieldIndex);
        const QMetaObject *fieldClass = field.metaType().metaObject();
        if (!fieldClass || !component->metaObject()->inherits(fieldClass))
            fail(node.line, QStringLiteral("Das Feld %1 ist nicht von der Art %2").arg(node.name, node.kind));
        // The variant copies the pointer unconverted as the field's type. That fits because moc
        // requires QObject to come first among the bases, so both pointers have the same address.
        field.write(m_form, QVariant(field.metaType(), &component));
    }

    // Null for a component that is no widget; its children then get the nearest enclosing
    // container.
    QWidget *childContainer = qobject_cast<QWidget *>(component);
    for (const Node &child : node.children)
        create(child, component, childContainer ? childContainer : container);
    setAll(*kind, component, node);
}

void Loader::setAll(const Kind &kind, QObject *component, const Node &node)
{
    for (const Property &property : node.properties) {
        // A full name wins over its group: Font.Height is looked up as such, then as "Font.*".
        auto it = kind.setters.constFind(property.name);
        // Grouped properties such as Font.Height are registered under their group.
        if (it == kind.setters.constEnd() && property.name.contains(QLatin1Char('.')))
            it = kind.setters.constFind(property.name.left(property.name.indexOf(QLatin1Char('.')))
                                        + QStringLiteral(".*"));
        if (it == kind.setters.constEnd())
            fail(property.line, QStringLiteral("%1 hat keine Eigenschaft %2").arg(node.kind, property.name));
        // Setters run in stored order, so a repeated property is applied again.
        it.value()(component, property, *this);
    }
}

int Loader::integer(const Property &property) const
{
    if (property.value.type != Value::Type::Integer)
        fail(property.line, QStringLiteral("%1 erwartet eine Zahl").arg(property.name));
    const qint64 value = property.value.integer;
    // The reader accepts 64 bits; 3000000000 is refused here instead of being cut down to an int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail(property.line, QStringLiteral("%1 liegt außerhalb des zulässigen Bereichs").arg(property.name));
    return static_cast<int>(value);
}

QString Loader::string(const Property &property) const
{
    if (property.value.type != Value::Type::String)
        fail(property.line, QStringLiteral("%1 erwartet einen Text in Anführungszeichen").arg(property.name));
    return property.value.text;
}

QString Loader::name(const Property &property) const
{
    if (property.value.type != Value::Type::Name)
        fail(property.line, QStringLiteral("%1 erwartet einen Namen").arg(property.name));
    return property.value.text;
}

bool Loader::boolean(const Property &property) const
{
    if (property.value.type != Value::Type::Boolean)
        fail(property.line, QStringLiteral("%1 erwartet true oder false").arg(property.name));
    return property.value.boolean;
}

QStringList Loader::set(const Property &property) const
{
    if (property.value.type != Value::Type::Set)
        fail(property.line, QStringLiteral("%1 erwartet eine Menge [..]").arg(property.name));
    return property.value.names;
}

int Loader::choice(const Property &property, const QStringList &choices) const
{
    // Returns the position of the name in the list. Callers cast it to an enumeration, so the
    // order of their lists matters.
    const QString value = name(property);
    const qsizetype index = choices.indexOf(value);
    if (index < 0)
        fail(property.line, QStringLiteral("%1 kann nicht %2 sein").arg(property.name, value));
    return static_cast<int>(index);
}

Handler Loader::handler(const Property &property) const
{
    const QString method = name(property);
    // The lookup goes by full signature, so the method must be known to the meta-object and take a
    // single QObject*. A missing one fails while loading, not when the event occurs.
    const QByteArray signature = method.toLatin1() + "(QObject*)";
    const QMetaObject *meta = m_form->metaObject();
    const int index = meta->indexOfMethod(signature.constData());
    if (index < 0)
        fail(property.line, QStringLiteral("Das Fenster hat keine Ereignisbehandlung %1").arg(method));
    // The handler captures the form and not the loader, which may be gone when the event comes;
    // the form must still exist then.
    TForm *form = m_form;
    return [form, index](QObject *sender) {
        // The window's own meta-call runs the method with no frame of Qt's in between, so an
        // error from the handler is caught before it reaches Qt.
        void *arguments[] = {nullptr, &sender};
        // The first slot is for a return value, which is not wanted; the next holds the address of
        // the sender argument.
        callGuarded([&] { form->qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments); });
    };
}

void Loader::later(std::function<void()> step)
{
    m_later.append(std::move(step));
}

QObject *Loader::component(const QString &name, int line) const
{
    // An unknown name gives null and fails, so callers can use the result without testing it.
    QObject *found = m_components.value(name);
    if (!found)
        fail(line, QStringLiteral("Es gibt keine Komponente %1").arg(name));
    return found;
}

} // namespace layout
