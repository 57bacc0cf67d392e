#pragma once

#include "forms/form.h"
#include "layout/registry.h"

#include <QMetaObject>

// The component kinds a window's description may use, registered one function per area of the
// toolkit, and the property setters that every control shares.
namespace layout {

// Every kind the toolkit has, registered on first use.
const Registry &standardKinds();

void registerFormKind(Registry &registry);
void registerControlKinds(Registry &registry);
void registerMenuKinds(Registry &registry);
void registerGridKinds(Registry &registry);

// Registers the simple properties of a kind: every writable Q_PROPERTY that `type` and its
// bases down to, not including, `qtBase` declare, under its own name. What Qt's classes declare
// themselves is not a description's to set, nor is what a program's window class adds (its
// component fields). A property takes, by its type: a number (int), true or false (bool), a
// text in quotes (QString), one of the names of its Q_ENUM, or a handler of the window
// (Handler). Values that need more work than that have setters of their own.
void addDeclaredProperties(Kind &kind, const QMetaObject &type, const QMetaObject &qtBase);

// The setter of one such property.
Setter declaredPropertySetter(const QMetaProperty &property);

// Left, Top, Width, Height, Align, Visible, Enabled, TabOrder, TabStop, ParentFont, Font.*,
// for a kind whose components are controls.
void addControlSetters(Kind &kind);

// What the window's keyboard handling needs to know about a kind of control.
struct ControlKeys
{
    bool canFocus = false;     // reached by the arrow keys, and by Tab when a tab stop
    bool tabStop = false;      // a tab stop unless its description says otherwise
    bool wantsAllKeys = false; // takes Enter, Esc, Tab and the arrows itself
};

// Makes the widget of a control kind and records it with the window.
template<class Widget>
Widget *makeControl(QWidget *container, Loader &loader, ControlKeys keys)
{
    auto *widget = new Widget(container);
    ControlInfo info;
    info.widget = widget;
    info.canFocus = keys.canFocus;
    info.tabStop = keys.tabStop;
    info.wantsAllKeys = keys.wantsAllKeys;
    info.font = loader.form()->fontSpec();
    loader.form()->addControl(info);
    return widget;
}

// Reads one member of a Font.* group into a font.
void readFontProperty(FontSpec &font, const Property &property, Loader &loader);

// A colour by its name ("clBtnFace"), one the toolkit knows.
QString colourName(const Property &property, Loader &loader);

} // namespace layout
