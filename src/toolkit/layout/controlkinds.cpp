#include "controls/controls.h"
#include "platform/picturefile.h"
#include "layout/kinds.h"

#include <QFile>
#include <QIcon>

namespace layout {

namespace {

// A picture named in a description is one of the program's resources.
QPixmap loadPicture(const Property &property, Loader &loader)
{
    const QString path = QStringLiteral(":/pictures/") + loader.string(property);
    if (!QFile::exists(path))
        loader.fail(property.line, QStringLiteral("Es gibt kein Bild %1").arg(loader.string(property)));
    if (path.endsWith(QLatin1String(".ico"))) {
        // Icons load at the system's standard icon size.
        const QImage image = loadPictureFile(path);
        return image.isNull() ? QPixmap() : QIcon(QPixmap::fromImage(image)).pixmap(QSize(32, 32));
    }
    return QPixmap::fromImage(loadPictureFile(path));
}

template<class T>
T *as(QObject *object)
{
    return static_cast<T *>(object);
}

TPanel::Bevel bevel(const Property &p, Loader &l)
{
    return static_cast<TPanel::Bevel>(l.choice(p, {QStringLiteral("bvNone"), QStringLiteral("bvLowered"), QStringLiteral("bvRaised")}));
}

} // namespace

void registerControlKinds(Registry &registry)
{
    {
        Kind kind;
        kind.name = QStringLiteral("TImage");
        kind.create = [](QObject *, QWidget *container, Loader &l) -> QObject * {
            return makeControl<TImage>(container, l, false, false);
        };
        addControlSetters(kind);
        auto &s = kind.setters;
        s[QStringLiteral("Picture")] = [](QObject *o, const Property &p, Loader &l) { as<TImage>(o)->SetPicture(loadPicture(p, l)); };
        s[QStringLiteral("AutoSize")] = [](QObject *o, const Property &p, Loader &l) { as<TImage>(o)->setAutoSize(l.boolean(p)); };
        s[QStringLiteral("Stretch")] = [](QObject *o, const Property &p, Loader &l) { as<TImage>(o)->setStretch(l.boolean(p)); };
        s[QStringLiteral("Center")] = [](QObject *o, const Property &p, Loader &l) { as<TImage>(o)->setCenter(l.boolean(p)); };
        s[QStringLiteral("OnDblClick")] = [](QObject *o, const Property &p, Loader &l) {
            as<TImage>(o)->setOnDblClick(l.handler(p));
        };
        registry.add(kind);
    }
    {
        Kind kind;
        kind.name = QStringLiteral("TLabel");
        kind.create = [](QObject *, QWidget *container, Loader &l) -> QObject * {
            return makeControl<TLabel>(container, l, false, false);
        };
        addControlSetters(kind);
        auto &s = kind.setters;
        s[QStringLiteral("Caption")] = [](QObject *o, const Property &p, Loader &l) { as<TLabel>(o)->setCaption(l.string(p)); };
        s[QStringLiteral("WordWrap")] = [](QObject *o, const Property &p, Loader &l) { as<TLabel>(o)->setWordWrap(l.boolean(p)); };
        s[QStringLiteral("Transparent")] = [](QObject *o, const Property &p, Loader &l) {
            as<TLabel>(o)->setTransparent(l.boolean(p));
        };
        s[QStringLiteral("OnDblClick")] = [](QObject *o, const Property &p, Loader &l) {
            as<TLabel>(o)->setOnDblClick(l.handler(p));
        };
        registry.add(kind);
    }
    {
        Kind kind;
        kind.name = QStringLiteral("TPanel");
        kind.create = [](QObject *, QWidget *container, Loader &l) -> QObject * {
            return makeControl<TPanel>(container, l, true, true);
        };
        addControlSetters(kind);
        auto &s = kind.setters;
        s[QStringLiteral("BevelOuter")] = [](QObject *o, const Property &p, Loader &l) { as<TPanel>(o)->setBevelOuter(bevel(p, l)); };
        s[QStringLiteral("BevelInner")] = [](QObject *o, const Property &p, Loader &l) { as<TPanel>(o)->setBevelInner(bevel(p, l)); };
        s[QStringLiteral("BevelWidth")] = [](QObject *o, const Property &p, Loader &l) {
            as<TPanel>(o)->setBevelWidth(static_cast<int>(l.integer(p)));
        };
        s[QStringLiteral("BorderWidth")] = [](QObject *o, const Property &p, Loader &l) {
            as<TPanel>(o)->setBorderWidth(static_cast<int>(l.integer(p)));
        };
        s[QStringLiteral("Caption")] = [](QObject *o, const Property &p, Loader &l) { as<TPanel>(o)->setCaption(l.string(p)); };
        registry.add(kind);
    }
    auto buttonSetters = [](Kind &kind) {
        addControlSetters(kind);
        auto &s = kind.setters;
        s[QStringLiteral("Caption")] = [](QObject *o, const Property &p, Loader &l) { as<TButton>(o)->setText(l.string(p)); };
        s[QStringLiteral("ModalResult")] = [](QObject *o, const Property &p, Loader &l) {
            as<TButton>(o)->setModalResult(static_cast<TModalResult>(l.integer(p)));
        };
        s[QStringLiteral("Default")] = [](QObject *o, const Property &p, Loader &l) { as<TButton>(o)->setDefaultButton(l.boolean(p)); };
        s[QStringLiteral("Cancel")] = [](QObject *o, const Property &p, Loader &l) { as<TButton>(o)->setCancelButton(l.boolean(p)); };
    };
    {
        Kind kind;
        kind.name = QStringLiteral("TButton");
        kind.create = [](QObject *, QWidget *container, Loader &l) -> QObject * {
            return makeControl<TButton>(container, l, true, true);
        };
        buttonSetters(kind);
        registry.add(kind);
    }
    {
        Kind kind;
        kind.name = QStringLiteral("TBitBtn");
        kind.create = [](QObject *, QWidget *container, Loader &l) -> QObject * {
            return makeControl<TBitBtn>(container, l, true, true);
        };
        buttonSetters(kind);
        auto &s = kind.setters;
        s[QStringLiteral("Kind")] = [](QObject *o, const Property &p, Loader &l) {
            l.choice(p, {QStringLiteral("bkOK")});
            as<TBitBtn>(o)->setKindOk();
        };
        s[QStringLiteral("Margin")] = [](QObject *o, const Property &p, Loader &l) {
            as<TBitBtn>(o)->setMargin(static_cast<int>(l.integer(p)));
        };
        s[QStringLiteral("Spacing")] = [](QObject *o, const Property &p, Loader &l) {
            as<TBitBtn>(o)->setSpacing(static_cast<int>(l.integer(p)));
        };
        registry.add(kind);
    }
}

} // namespace layout
