#include "controls/menu.h"

#include "controls/menubar.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>

void TMenuItem::Click()
{
    if (m_enabled && m_onClick)
        m_onClick(this);
}

namespace {

// A click on a separator line or on the menu's frame chooses nothing and leaves the menu
// open, where Qt would close it.
class InertSpots : public QObject
{
public:
    explicit InertSpots(QMenu *menu) : QObject(menu), m_menu(menu) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease
            && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (!m_menu->rect().contains(at))
            return false;
        const QAction *action = m_menu->actionAt(at);
        return !action || action->isSeparator();
    }

private:
    QMenu *m_menu;
};

void addCommand(QWidget *menu, TMenuItem *item)
{
    auto *action = new QAction(item->caption(), menu);
    action->setObjectName(item->objectName());
    action->setEnabled(item->isEnabled());
    if (item->isChecked()) {
        // The check mark is the entry's look, not a state that choosing changes: the checked
        // action of an exclusive group is not unchecked by triggering it.
        action->setCheckable(true);
        action->setChecked(true);
        auto *group = new QActionGroup(action);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        group->addAction(action);
    }
    QObject::connect(action, &QAction::triggered, item, &TMenuItem::Click);
    menu->addAction(action);
}

void fillMenu(QMenu *menu, TMenuItem *parent)
{
    menu->setObjectName(parent->objectName());
    menu->menuAction()->setObjectName(parent->objectName());
    menu->menuAction()->setEnabled(parent->isEnabled());
    QObject::connect(menu, &QMenu::aboutToShow, parent, &TMenuItem::Click);
    new InertSpots(menu);
    for (TMenuItem *item : parent->items()) {
        if (item->isSeparator()) {
            menu->addSeparator()->setObjectName(item->objectName());
        } else if (!item->items().isEmpty()) {
            fillMenu(menu->addMenu(item->caption()), item);
        } else {
            addCommand(menu, item);
        }
    }
}

} // namespace

TMenuBar *TMainMenu::createMenuBar(QWidget *window)
{
    auto *bar = new TMenuBar(window);
    bar->setObjectName(objectName());
    for (TMenuItem *title : items()) {
        // A title without entries is a command on the bar itself.
        if (title->items().isEmpty()) {
            addCommand(bar, title);
        } else {
            auto *menu = new QMenu(title->caption(), bar);
            fillMenu(menu, title);
            bar->addMenu(menu);
        }
    }
    bar->show();
    return bar;
}
