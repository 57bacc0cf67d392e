#pragma once

#include "forms/form.h"
#include "layout/registry.h"

// The component kinds a window's description may use, registered one function per area of the
// toolkit, and the property setters that every control shares.
namespace layout {

// Every kind the toolkit has, registered on first use.
const Registry &standardKinds();

void registerFormKind(Registry &registry);
void registerControlKinds(Registry &registry);
void registerMenuKinds(Registry &registry);
void registerGridKinds(Registry &registry);

// Left, Top, Width, Height, Align, Visible, Enabled, TabOrder, TabStop, ParentFont, Font.*,
// for a kind whose components are controls. `focusable` says whether such a control can
// take the keyboard focus at all.
void addControlSetters(Kind &kind);

// Makes the widget of a control kind and records it with the window.
template<class Widget>
Widget *makeControl(QWidget *container, Loader &loader, bool canFocus, bool tabStop)
{
    auto *widget = new Widget(container);
    ControlInfo info;
    info.widget = widget;
    info.canFocus = canFocus;
    info.tabStop = tabStop;
    info.font = loader.form()->fontSpec();
    loader.form()->addControl(info);
    return widget;
}

// Reads one member of a Font.* group into a font.
void readFontProperty(FontSpec &font, const Property &property, Loader &loader);

} // namespace layout
