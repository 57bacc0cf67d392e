#include "accessibility/accessibility.h"

#include "accessibility/accessiblegrid.h"
#include "controls/controls.h"
#include "forms/form.h"
#include "gridwidget/inplaceedit.h"
#include "gridwidget/stringgrid.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>

namespace accessibility {
namespace {

// A caption as it reads: an "&" marks the next character as the access key, "&&" is an "&".
QString withoutAccessKeys(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text.append(caption.at(i));
    }
    return text;
}

// A window: the main window is a frame, a window with a dialog's border a dialog. The border is
// asked for each time, since a dialog's description may be applied only when it first shows.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form) : QAccessibleWidget(form, QAccessible::Window) { }

    QAccessible::Role role() const override
    {
        return static_cast<TForm *>(widget())->borderStyle() == TForm::BorderStyle::bsDialog ? QAccessible::Dialog
                                                                                           : QAccessible::Window;
    }
};

class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return withoutAccessKeys(static_cast<TLabel *>(widget())->caption());
        return QAccessibleWidget::text(t);
    }
};

// A picture: named by its description, described by the size of what it shows, which is what
// changes when its picture is replaced.
class AccessibleImage : public QAccessibleWidget
{
public:
    explicit AccessibleImage(TImage *image) : QAccessibleWidget(image, QAccessible::Graphic) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            const QPixmap picture = static_cast<TImage *>(widget())->picture();
            if (picture.isNull())
                return QString();
            return QStringLiteral("%1 x %2 Pixel").arg(picture.width()).arg(picture.height());
        }
        return QAccessibleWidget::text(t);
    }
};

// A push button: pressed by its action as by a click, and the window's active button, the one
// Enter presses, reported as the default one.
class AccessibleButton : public QAccessibleWidget
{
public:
    explicit AccessibleButton(TButton *button) : QAccessibleWidget(button, QAccessible::Button) { }

    TButton *button() const { return static_cast<TButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return withoutAccessKeys(button()->text());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.defaultButton = button()->isActiveButton();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // As a click arrives: later, from the event loop, so that a button that ends a modal
        // showing does not end it inside the reader's request.
        if (button()->isEnabled())
            QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *describe(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *form = qobject_cast<TForm *>(object))
        return new AccessibleForm(form);
    if (auto *button = qobject_cast<TButton *>(object))
        return new AccessibleButton(button);
    if (auto *label = qobject_cast<TLabel *>(object))
        return new AccessibleLabel(label);
    if (auto *image = qobject_cast<TImage *>(object))
        return new AccessibleImage(image);
    if (auto *panel = qobject_cast<TPanel *>(object))
        return new QAccessibleWidget(panel, QAccessible::Pane);
    if (auto *grid = qobject_cast<TStringGrid *>(object))
        return describeGrid(grid);
    if (auto *editor = qobject_cast<TInplaceEdit *>(object))
        return describeEditor(editor);
    return nullptr;
}

bool isDescribed(const QWidget *widget)
{
    return qobject_cast<const TForm *>(widget) || qobject_cast<const TButton *>(widget)
        || qobject_cast<const TLabel *>(widget) || qobject_cast<const TImage *>(widget)
        || qobject_cast<const TPanel *>(widget) || qobject_cast<const TStringGrid *>(widget)
        || qobject_cast<const TInplaceEdit *>(widget);
}

// Qt describes every widget it shows or focuses, whether anyone listens or not, and keeps what
// it made. Until a reader listens the toolkit's descriptions are not asked for: Qt's own plain
// ones serve, and they are given up when one comes, so that the next question gets the
// toolkit's.
void startDescribing()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (!isDescribed(widget))
            continue;
        if (QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(widget))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
    }
    QAccessible::installFactory(describe);
}

class ReaderWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            startDescribing();
    }
};

} // namespace

void install()
{
    static ReaderWatch watch;
    QAccessible::installActivationObserver(&watch);
    if (QAccessible::isActive())
        startDescribing();
}

} // namespace accessibility
