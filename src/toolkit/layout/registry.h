#pragma once

#include "base/handler.h"
#include "layout/description.h"

#include <QHash>
#include <QObject>
#include <functional>

class TForm;
class QWidget;

namespace layout {

class Loader;

// Applies one stored property to a component.
using Setter = std::function<void(QObject *component, const Property &property, Loader &loader)>;

// What a description may create and set: one entry per component kind. A kind registers
// exactly the properties it understands; anything else in a description is an error.
struct Kind
{
    QString name;
    // Makes the component. `owner` is the component the node stands in, `container` the
    // widget that visible controls are placed in (the window's client area or a panel), `line`
    // the line of the node, for the faults found in making it.
    std::function<QObject *(QObject *owner, QWidget *container, Loader &loader, int line)> create;
    QHash<QString, Setter> setters;
};

class Registry
{
public:
    void add(Kind kind);
    const Kind *find(const QString &name) const;

private:
    QHash<QString, Kind> m_kinds;
};

// Builds a window from its description: creates the components in stored order, sets their
// properties, binds component fields and event handlers by name, and resolves references.
class Loader
{
public:
    // `kinds` are the kinds the description may use.
    Loader(TForm *form, const QString &fileName, const Registry &kinds);

    void apply(const Node &root);

    TForm *form() const { return m_form; }
    const QString &fileName() const { return m_fileName; }

    [[noreturn]] void fail(int line, const QString &what) const;

    // A number, which must fit an int: every number a description sets is one.
    int integer(const Property &property) const;
    QString string(const Property &property) const;
    QString name(const Property &property) const;
    bool boolean(const Property &property) const;
    QStringList set(const Property &property) const;
    // A name from a fixed list of choices, as its index.
    int choice(const Property &property, const QStringList &choices) const;

    // The form's method `Name(QObject*)` named by the property, bound to the form.
    Handler handler(const Property &property) const;

    // Runs once every component exists: for properties that name another component.
    void later(std::function<void()> step);
    QObject *component(const QString &name, int line) const;

private:
    void create(const Node &node, QObject *owner, QWidget *container);
    void setAll(const Kind &kind, QObject *component, const Node &node);

    TForm *m_form;
    QString m_fileName;
    const Registry &m_registry;
    QHash<QString, QObject *> m_components;
    QList<std::function<void()>> m_later;
};

} // namespace layout
