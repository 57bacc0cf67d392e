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

// A control kind whose simple properties `Control` declares, below Qt's class `QtBase`.
template<class Control, class QtBase>
Kind controlKind(const char *name, ControlKeys keys)
{
    Kind kind;
    kind.name = QString::fromLatin1(name);
    kind.create = [keys](QObject *, QWidget *container, Loader &l, int) -> QObject * {
        return makeControl<Control>(container, l, keys);
    };
    addDeclaredProperties(kind, Control::staticMetaObject, QtBase::staticMetaObject);
    addControlSetters(kind);
    return kind;
}

} // namespace

void registerControlKinds(Registry &registry)
{
    {
        Kind kind = controlKind<TImage, QWidget>("TImage", {});
        kind.setters[QStringLiteral("Picture")] = [](QObject *o, const Property &p, Loader &l) {
            as<TImage>(o)->setPicture(loadPicture(p, l));
        };
        registry.add(std::move(kind));
    }
    registry.add(controlKind<TLabel, QWidget>("TLabel", {}));
    registry.add(controlKind<TPanel, QWidget>("TPanel", {.canFocus = true, .tabStop = true}));
    // A button's result is given as the number it stands for.
    const Setter modalResult = [](QObject *o, const Property &p, Loader &l) {
        as<TButton>(o)->setModalResult(static_cast<TModalResult>(l.integer(p)));
    };
    {
        Kind kind = controlKind<TButton, QPushButton>("TButton", {.canFocus = true, .tabStop = true});
        kind.setters[QStringLiteral("ModalResult")] = modalResult;
        registry.add(std::move(kind));
    }
    {
        Kind kind = controlKind<TBitBtn, QPushButton>("TBitBtn", {.canFocus = true, .tabStop = true});
        kind.setters[QStringLiteral("ModalResult")] = modalResult;
        // The one kind there is sets the caption, result, default and glyph together.
        kind.setters[QStringLiteral("Kind")] = [](QObject *o, const Property &p, Loader &l) {
            l.choice(p, {QStringLiteral("bkOK")});
            as<TBitBtn>(o)->setKindOk();
        };
        registry.add(std::move(kind));
    }
}

} // namespace layout
