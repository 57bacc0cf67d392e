/*
 * Builds the table of kinds and supplies the setters they share. Simple properties get theirs from
 * Qt's meta-object data: the property's type selects a loader function that checks and reads the
 * value, which is then written by property index. Control setters work on the ControlInfo that the
 * form keeps for each control, so the control must be recorded there before any of them runs. Font
 * and colour readers serve both the window and its controls.
 */
#include "layout/kinds.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QWidget>

namespace layout {

const Registry &standardKinds()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static const Registry registry = [] {
        Registry r;
        // Registered explicitly: a static library drops registrations nobody refers to.
        registerFormKind(r);
        registerControlKinds(r);
        registerMenuKinds(r);
        registerGridKinds(r);
        return r;
    }();
    return registry;
}

void readFontProperty(FontSpec &font, const Property &property, Loader &loader)
{
    // Takes what follows the first dot: in Font.Height the dot is at 4, so the member starts at 5.
    const QString member = property.name.mid(property.name.indexOf(QLatin1Char('.')) + 1);
    if (member == QLatin1String("Name")) {
        font.name = loader.string(property);
    } else if (member == QLatin1String("Height")) {
        font.height = loader.integer(property);
    } else if (member == QLatin1String("Color")) {
        font.color = colourName(property, loader);
    } else if (member == QLatin1String("Style")) {
        // The set states the whole style, so flags it does not name are cleared: [fsBold] also
        // turns italics off.
        font.bold = font.italic = font.underline = font.strikeOut = false;
        for (const QString &style : loader.set(property)) {
            if (style == QLatin1String("fsBold"))
                font.bold = true;
            else if (style == QLatin1String("fsItalic"))
                font.italic = true;
            else if (style == QLatin1String("fsUnderline"))
                font.underline = true;
            else if (style == QLatin1String("fsStrikeOut"))
                font.strikeOut = true;
            else
                loader.fail(property.line, QStringLiteral("Unbekannter Schriftstil %1").arg(style));
        }
    } else if (member == QLatin1String("Charset")) {
        // The value must be a name, but it changes nothing in the font.
        loader.name(property);
    } else {
        loader.fail(property.line, QStringLiteral("Schriften haben keine Eigenschaft %1").arg(member));
    }
}

QString colourName(const Property &property, Loader &loader)
{
    const QString name = loader.name(property);
    // Checked here so that a misspelt colour is reported with its line in the description.
    if (!colors::isKnown(name))
        loader.fail(property.line, QStringLiteral("Unbekannte Farbe %1").arg(name));
    return name;
}

namespace {

// Writes a value of the property's own type, as QMetaProperty::write does once it has converted
// a QVariant: the value is read from the description in that type already.
void writeProperty(QObject *component, int index, void *value)
{
    // The meta-call takes the value's address in the first slot and status and flags in the third
    // and fourth. Nothing is converted, so the value must point to exactly the property's type.
    int status = -1;
    int flags = 0;
    void *arguments[] = {value, nullptr, &status, &flags};
    QMetaObject::metacall(component, QMetaObject::WriteProperty, index, arguments);
}

} // namespace

Setter declaredPropertySetter(const QMetaProperty &target)
{
    // The index counts inherited properties as well, so it holds equally for objects of derived
    // classes, such as a program's own window.
    const int index = target.propertyIndex();
    const QMetaType type = target.metaType();
    if (target.isEnumType()) {
        const QMetaEnum names = target.enumerator();
        // The enumerations read this way are all of int's size.
        Q_ASSERT(type.sizeOf() == sizeof(int));
        return [index, names](QObject *o, const Property &p, Loader &l) {
            const QString name = l.name(p);
            bool known = false;
            // The flag decides, not the result: keyToValue gives -1 for an unknown name, which
            // could also be a real value.
            int value = names.keyToValue(name.toLatin1().constData(), &known);
            if (!known)
                l.fail(p.line, QStringLiteral("%1 kann nicht %2 sein").arg(p.name, name));
            writeProperty(o, index, &value);
        };
    }
    if (type == QMetaType::fromType<int>()) {
        return [index](QObject *o, const Property &p, Loader &l) {
            int value = l.integer(p);
            writeProperty(o, index, &value);
        };
    }
    if (type == QMetaType::fromType<bool>()) {
        return [index](QObject *o, const Property &p, Loader &l) {
            bool value = l.boolean(p);
            writeProperty(o, index, &value);
        };
    }
    if (type == QMetaType::fromType<QString>()) {
        return [index](QObject *o, const Property &p, Loader &l) {
            QString value = l.string(p);
            writeProperty(o, index, &value);
        };
    }
    // Handler is the one type left. A property of any other type trips the assertion while the
    // kinds are being registered, before a description is applied.
    Q_ASSERT_X(type == QMetaType::fromType<Handler>(), target.name(),
               "a declared property of a type descriptions cannot give");
    return [index](QObject *o, const Property &p, Loader &l) {
        Handler value = l.handler(p);
        writeProperty(o, index, &value);
    };
}

void addDeclaredProperties(Kind &kind, const QMetaObject &type, const QMetaObject &qtBase)
{
    Q_ASSERT(type.inherits(&qtBase));
    // The base's count includes what it inherits. If it has 10 properties, indexes 0 to 9 belong
    // to Qt and the loop starts at 10.
    for (int i = qtBase.propertyCount(); i < type.propertyCount(); ++i) {
        const QMetaProperty property = type.property(i);
        // A read-only property gets no setter here.
        if (!property.isWritable())
            continue;
        const QString name = QString::fromLatin1(property.name());
        Q_ASSERT_X(!kind.setters.contains(name), property.name(), "a property set two ways");
        kind.setters.insert(name, declaredPropertySetter(property));
    }
}

void addControlSetters(Kind &kind)
{
    auto info = [](QObject *o, Loader &l) -> ControlInfo & {
        // Relies on the kind's create function having recorded the widget with the form, as
        // makeControl does.
        ControlInfo *found = l.form()->controlInfo(static_cast<QWidget *>(o));
        Q_ASSERT(found);
        return *found;
    };
    auto &s = kind.setters;
    // Each of the four bounds changes one side of the stored rectangle and places the control.
    auto bound = [info](void (QRect::*set)(int)) {
        return [info, set](QObject *o, const Property &p, Loader &l) {
            ControlInfo &c = info(o, l);
            (c.bounds.*set)(l.integer(p));
            c.widget->setGeometry(c.bounds);
        };
    };
    // The move functions keep the size and the other two keep the top left corner, so the four
    // lines may come in any order: Left = 196 on a control 100 wide leaves it 100 wide.
    s[QStringLiteral("Left")] = bound(&QRect::moveLeft);
    s[QStringLiteral("Top")] = bound(&QRect::moveTop);
    s[QStringLiteral("Width")] = bound(&QRect::setWidth);
    s[QStringLiteral("Height")] = bound(&QRect::setHeight);
    s[QStringLiteral("Align")] = [info](QObject *o, const Property &p, Loader &l) {
        // The position in the list becomes the Align value, so the order must match the
        // enumeration; alTop gives 1.
        const int align = l.choice(p,
                                   {QStringLiteral("alNone"), QStringLiteral("alTop"), QStringLiteral("alBottom"),
                                    QStringLiteral("alLeft"), QStringLiteral("alRight"), QStringLiteral("alClient")});
        info(o, l).align = static_cast<Align>(align);
    };
    // Qt's own names for three of a widget's settings; the accessible name is what a screen
    // reader calls the control, where its kind and text do not say it.
    const QMetaObject &widget = QWidget::staticMetaObject;
    // addDeclaredProperties leaves out what QWidget declares, so these three are registered by
    // hand.
    s[QStringLiteral("Visible")] = declaredPropertySetter(widget.property(widget.indexOfProperty("visible")));
    s[QStringLiteral("Enabled")] = declaredPropertySetter(widget.property(widget.indexOfProperty("enabled")));
    s[QStringLiteral("AccessibleName")] = declaredPropertySetter(
        widget.property(widget.indexOfProperty("accessibleName")));
    s[QStringLiteral("TabOrder")] = [info](QObject *o, const Property &p, Loader &l) {
        info(o, l).tabOrder = l.integer(p);
    };
    s[QStringLiteral("TabStop")] = [info](QObject *o, const Property &p, Loader &l) {
        info(o, l).tabStop = l.boolean(p);
    };
    s[QStringLiteral("ParentFont")] = [info](QObject *o, const Property &p, Loader &l) {
        ControlInfo &c = info(o, l);
        // Stored inverted. A Font line sets the same flag to true, so whichever of the two comes
        // later in the description decides.
        c.ownFont = !l.boolean(p);
    };
    s[QStringLiteral("Font.*")] = [info](QObject *o, const Property &p, Loader &l) {
        ControlInfo &c = info(o, l);
        readFontProperty(c.font, p, l);
        c.ownFont = true;
        c.widget->setFont(fonts::resolve(c.font));
        QPalette palette = c.widget->palette();
        // Both roles are set because Qt widgets differ in which one they draw text with: labels
        // use WindowText, push buttons ButtonText.
        palette.setColor(QPalette::WindowText, colors::named(c.font.color, palette));
        palette.setColor(QPalette::ButtonText, colors::named(c.font.color, palette));
        c.widget->setPalette(palette);
    };
}

} // namespace layout
