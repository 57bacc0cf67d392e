#include "accessibility/accessibility.h"

#include "accessibility/accessiblegrid.h"
#include "controls/controls.h"
#include "controls/menubar.h"
#include "forms/form.h"
#include "gridwidget/inplaceedit.h"
#include "gridwidget/stringgrid.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>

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

// The labels a panel holds, in the order they read: line by line from the top, each line from
// the left.
QList<TLabel *> panelLabels(const QWidget *within)
{
    QList<TLabel *> labels;
    const QList<TPanel *> panels = within->findChildren<TPanel *>();
    for (const TPanel *panel : panels) {
        const QList<TLabel *> found = panel->findChildren<TLabel *>();
        for (TLabel *label : found) {
            if (!label->isHidden())
                labels.append(label);
        }
    }
    std::stable_sort(labels.begin(), labels.end(), [within](const TLabel *a, const TLabel *b) {
        const QPoint pa = a->mapTo(within, QPoint());
        const QPoint pb = b->mapTo(within, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return labels;
}

// A window: the main window is a frame, a window with a dialog's border a dialog. The border is
// asked for each time, since a dialog's description may be applied only when it first shows.
// A dialog is described by what the labels in its panels say, so that a reader speaks them when
// it opens, however short each is.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form) : QAccessibleWidget(form, QAccessible::Window) { }

    QAccessible::Role role() const override
    {
        return static_cast<TForm *>(widget())->borderStyle() == TForm::BorderStyle::bsDialog ? QAccessible::Dialog
                                                                                             : QAccessible::Window;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && role() == QAccessible::Dialog) {
            QStringList texts;
            const QList<TLabel *> labels = panelLabels(widget());
            for (const TLabel *label : labels)
                texts.append(withoutAccessKeys(label->caption()));
            return texts.join(u' ');
        }
        return QAccessibleWidget::text(t);
    }
};

// A label in a panel labels the panel: it is one of the texts its window is described by.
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

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
        auto *panel = qobject_cast<TPanel *>(widget()->parentWidget());
        if (panel && (match & QAccessible::Labelled)) {
            if (QAccessibleInterface *labelled = QAccessible::queryAccessibleInterface(panel))
                found.append({labelled, QAccessible::Labelled});
        }
        return found;
    }
};

// A panel, labelled by the labels it holds.
class AccessiblePanel : public QAccessibleWidget
{
public:
    explicit AccessiblePanel(TPanel *panel) : QAccessibleWidget(panel, QAccessible::Pane) { }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label) {
            const QList<TLabel *> labels = widget()->findChildren<TLabel *>(Qt::FindDirectChildrenOnly);
            for (TLabel *label : labels) {
                if (QAccessibleInterface *labelling = QAccessible::queryAccessibleInterface(label))
                    found.append({labelling, QAccessible::Label});
            }
        }
        return found;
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

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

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

// A window's menu bar: its titles are its children, one menu item each.
class AccessibleMenuBar : public QAccessibleWidget
{
public:
    explicit AccessibleMenuBar(TMenuBar *bar) : QAccessibleWidget(bar, QAccessible::MenuBar) { }

    TMenuBar *bar() const { return static_cast<TMenuBar *>(widget()); }

    int childCount() const override { return int(bar()->actions().size()); }

    QAccessibleInterface *child(int index) const override
    {
        QAction *title = bar()->actions().value(index);
        return title ? QAccessible::queryAccessibleInterface(title) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QObject *object = child ? child->object() : nullptr;
        // A title's menu counts as the title, whose child it is.
        if (auto *menu = qobject_cast<QMenu *>(object))
            object = menu->menuAction();
        return int(bar()->actions().indexOf(qobject_cast<QAction *>(object)));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *title = bar()->actionAt(bar()->mapFromGlobal(QPoint(x, y)));
        return title ? QAccessible::queryAccessibleInterface(title) : nullptr;
    }
};

// A title on a menu bar: a menu item named by its caption, with its access key, that opens its
// menu (or, without one, runs its command) by its action as by a click.
class AccessibleMenuTitle : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleMenuTitle(TMenuBar *bar, QAction *title) : m_bar(bar), m_title(title) { }

    bool isValid() const override { return m_bar && m_title; }
    QObject *object() const override { return m_title; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar) : nullptr;
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && menu() ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
    }
    int childCount() const override { return menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_title)
            return QString();
        if (t == QAccessible::Name)
            return withoutAccessKeys(m_title->text());
        if (t == QAccessible::Accelerator) {
            const QKeySequence key = QKeySequence::mnemonic(m_title->text());
            return key.toString(QKeySequence::NativeText);
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect place = m_bar->actionGeometry(m_title);
        return QRect(m_bar->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.disabled = !m_title->isEnabled() || !m_bar->isEnabled();
        s.invisible = !m_title->isVisible() || !m_bar->isVisible();
        const bool highlighted = m_bar->activeAction() == m_title;
        s.hotTracked = highlighted;
        s.focused = highlighted && m_bar->hasFocus();
        s.selected = highlighted;
        s.hasPopup = menu() != nullptr;
        s.expandable = menu() != nullptr;
        s.expanded = menu() && m_bar->openMenu() == menu();
        s.collapsed = menu() && !s.expanded;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_title->isEnabled())
            return {};
        return {menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString &actionName) override
    {
        if (!actionNames().contains(actionName))
            return;
        // As a click arrives: later, from the event loop, not inside the reader's request.
        QPointer<TMenuBar> bar = m_bar;
        QPointer<QAction> title = m_title;
        QMetaObject::invokeMethod(
            bar.data(),
            [bar, title] {
                if (!bar || !title || !bar->isEnabled())
                    return;
                if (title->menu())
                    bar->setActiveAction(title);
                else
                    title->trigger();
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QMenu *menu() const { return m_title ? m_title->menu() : nullptr; }

    QPointer<TMenuBar> m_bar;
    QPointer<QAction> m_title;
};

// The menu bar that shows `action` as one of its titles, if any.
TMenuBar *barOfTitle(QAction *action)
{
    for (QObject *owner : action->associatedObjects()) {
        if (auto *bar = qobject_cast<TMenuBar *>(owner))
            return bar;
    }
    return nullptr;
}

QAccessibleInterface *describe(const QString &, QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        TMenuBar *bar = barOfTitle(action);
        return bar ? new AccessibleMenuTitle(bar, action) : nullptr;
    }
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *bar = qobject_cast<TMenuBar *>(object))
        return new AccessibleMenuBar(bar);
    if (auto *form = qobject_cast<TForm *>(object))
        return new AccessibleForm(form);
    if (auto *button = qobject_cast<TButton *>(object))
        return new AccessibleButton(button);
    if (auto *label = qobject_cast<TLabel *>(object))
        return new AccessibleLabel(label);
    if (auto *image = qobject_cast<TImage *>(object))
        return new AccessibleImage(image);
    if (auto *panel = qobject_cast<TPanel *>(object))
        return new AccessiblePanel(panel);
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
        || qobject_cast<const TInplaceEdit *>(widget) || qobject_cast<const TMenuBar *>(widget);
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
