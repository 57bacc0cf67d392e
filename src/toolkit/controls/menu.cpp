#include "controls/menu.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <QtWidgets/private/qmenubar_p.h>

#include <algorithm>

void TMenuItem::Click()
{
    if (m_enabled && m_onClick)
        m_onClick(this);
}

namespace {

// A window's menu bar that wraps its titles onto more lines when the window is too narrow for
// them, and grows taller for it, where Qt's bar would hide the titles that do not fit behind
// a button of its own. Qt places the titles once on one line; the bar then moves them onto
// their lines before anything else reads their places, so that drawing, the mouse, the menus
// opening under their titles and the keyboard all work from the same places.
class WrappingMenuBar : public QMenuBar
{
public:
    explicit WrappingMenuBar(QWidget *parent) : QMenuBar(parent) { }

    int heightForWidth(int width) const override
    {
        const_cast<WrappingMenuBar *>(this)->wrapTitles();
        const int oneLine = QMenuBar::heightForWidth(width);
        const Lines lines = placeTitles(width);
        return oneLine + (lines.count - 1) * lines.height;
    }

protected:
    bool event(QEvent *event) override
    {
        wrapTitles();
        const bool handled = QMenuBar::event(event);
        wrapTitles();
        return handled;
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QMenuBar::resizeEvent(event);
        wrapTitles();
    }

private:
    struct Lines
    {
        QList<QRect> rects;
        int count = 1;
        int height = 0;
    };

    QMenuBarPrivate *bar() const
    {
        return static_cast<QMenuBarPrivate *>(QWidgetPrivate::get(const_cast<WrappingMenuBar *>(this)));
    }

    // Where the titles go at `width`: in order, each on the line where it still fits, one that
    // is wider than the whole bar alone on its line. Qt's one-line places give the sizes and
    // the margins.
    Lines placeTitles(int width) const
    {
        QMenuBarPrivate *d = bar();
        Lines lines;
        lines.rects = d->actionRects;
        // A line holds what Qt's one line would hold without hiding anything.
        const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
        const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
        const int right = width - frame;
        int start = -1;
        int top = 0;
        for (const QRect &rect : std::as_const(lines.rects)) {
            if (rect.isNull())
                continue;
            if (start < 0) {
                start = rect.left();
                top = rect.top();
            }
            lines.height = std::max(lines.height, rect.height());
        }
        int x = start;
        int line = 0;
        for (QRect &rect : lines.rects) {
            if (rect.isNull())
                continue;
            if (x > start && x + rect.width() > right) {
                ++line;
                x = start;
            }
            rect.moveTopLeft(QPoint(x, top + line * lines.height));
            x += rect.width() + spacing;
        }
        lines.count = line + 1;
        return lines;
    }

    void wrapTitles()
    {
        if (m_wrapping)
            return;
        m_wrapping = true;
        QMenuBarPrivate *d = bar();
        // Asking for a title's place has Qt place them all anew when they are out of date.
        if (d->itemsDirty && !actions().isEmpty())
            actionGeometry(actions().constFirst());
        const Lines lines = placeTitles(width());
        const bool moved = d->actionRects != lines.rects || !d->hiddenActions.isEmpty();
        d->actionRects = lines.rects;
        d->hiddenActions.clear();
        if (auto *extension = findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly))
            extension->hide();
        // The window gives the bar its height and the client area the rest; it asks again
        // when it changes size, and is told here when the bar needs another number of lines
        // for other reasons.
        if (lines.count != m_lineCount) {
            m_lineCount = lines.count;
            updateGeometry();
        }
        if (moved)
            update();
        m_wrapping = false;
    }

    bool m_wrapping = false;
    int m_lineCount = 1;
};

// Keys meant for the bar that would otherwise reach the window's controls. Qt hands a key
// to the focused control whenever no shortcut takes it, while a window's menu bar keeps F10
// and every Alt+character for itself. The filter sits on the application
// so that it sees a key before any control of the window does, including controls that
// come and go (the grid's editor); keys for other windows and for open menus pass.
class MenuBarKeys : public QObject
{
public:
    MenuBarKeys(QMenuBar *bar, QWidget *window) : QObject(bar), m_bar(bar), m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // F10 in a dropped-down menu ends menu mode altogether, as Alt does there.
        if (press && key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier && isOwnMenu(widget)) {
            if (!key->isAutoRepeat())
                leaveMenuMode();
            return true;
        }
        if (widget->window() != m_window)
            return false;
        if (press && key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                toggleKeyboardMode();
            return true;
        }
        // In keyboard mode the bar itself has the focus and reads letters as access keys.
        if (widget == m_bar || m_bar->isAncestorOf(widget))
            return false;
        // Ctrl with Alt is left alone, since keyboards type characters with it.
        const bool altCharacter = (modifiers & Qt::AltModifier)
            && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && typesCharacter(key);
        if (!altCharacter)
            return false;
        // No control may claim an Alt+character before the bar has seen it as an access key;
        // an override left unaccepted lets the bar's access keys go first.
        if (!press)
            key->ignore();
        // A press that arrives here was taken by no title as its access key: the bar swallows
        // it, so that an Alt+character never reaches a control as text.
        return true;
    }

private:
    static bool typesCharacter(const QKeyEvent *key)
    {
        const QString text = key->text();
        if (!text.isEmpty())
            return text.at(0).isPrint();
        // Synthetic events may carry no text; the key code then stands for the character.
        return key->key() >= Qt::Key_Space && key->key() <= Qt::Key_ydiaeresis;
    }

    bool inKeyboardMode() const { return m_bar->activeAction() && QApplication::focusWidget() == m_bar; }

    // A menu opened from this bar, directly or as a sub-menu: menus are made as children of
    // the bar or of the menu they open from.
    bool isOwnMenu(const QWidget *widget) const
    {
        if (!widget || !qobject_cast<const QMenu *>(widget))
            return false;
        for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent == m_bar)
                return true;
            if (!qobject_cast<const QMenu *>(parent))
                return false;
        }
        return false;
    }

    // Closes every open menu of the bar, the innermost first, and takes the bar out of
    // keyboard mode, giving the keys back to the control that had them. It goes the way Esc
    // goes, one level at a time, since only that way does the bar hand the keys back; the
    // steps happen at once, so none of them shows.
    void leaveMenuMode()
    {
        for (int level = 0; level < 8; ++level) {
            QWidget *popup = QApplication::activePopupWidget();
            if (!isOwnMenu(popup))
                break;
            pressEscape(popup);
        }
        if (m_bar->activeAction() || QApplication::focusWidget() == m_bar)
            pressEscape(m_bar);
    }

    static void pressEscape(QWidget *target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    static void pressAlt(QWidget *target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    // F10 does what pressing and releasing Alt does: it puts the bar into keyboard mode with
    // the first title highlighted, or takes it out again. Qt's bar watches for exactly that
    // pair on its window, so the pair is what it is given. The bar's own idea of its mode can
    // lag behind what it shows (after its menu was closed from outside, as when the program
    // loses the focus), so the pair is given again when the first one went the wrong way.
    void toggleKeyboardMode()
    {
        if (!m_bar->isVisible() || !m_bar->isEnabled())
            return;
        const bool wanted = !inKeyboardMode();
        for (int attempt = 0; attempt < 2 && inKeyboardMode() != wanted; ++attempt)
            pressAlt(m_window);
    }

    QMenuBar *m_bar;
    QWidget *m_window;
};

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

QMenuBar *TMainMenu::createMenuBar(QWidget *window)
{
    auto *bar = new WrappingMenuBar(window);
    bar->setObjectName(objectName());
    for (TMenuItem *title : items()) {
        // A title without entries is a command on the bar itself.
        if (title->items().isEmpty())
            addCommand(bar, title);
        else
            fillMenu(bar->addMenu(title->caption()), title);
    }
    new MenuBarKeys(bar, window);
    bar->show();
    return bar;
}
