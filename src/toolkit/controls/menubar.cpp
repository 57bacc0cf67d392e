#include "controls/menubar.h"

#include <QAccessible>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// The character after a caption's "&", which the title's access key is; none where the
// caption has no "&" ("&&" is an "&" and marks nothing).
QChar accessKeyOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toUpper();
        ++i;
    }
    return QChar();
}

// The character a key event types, upper case: its text, or for synthetic events without
// text the key code where it stands for a letter or digit.
QChar typedCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    if (!text.isEmpty())
        return text.at(0).isPrint() ? text.at(0).toUpper() : QChar();
    if (key->key() >= Qt::Key_Space && key->key() <= Qt::Key_ydiaeresis)
        return QChar(key->key()).toUpper();
    return QChar();
}

// Closes the open menus from the innermost one out to `menu`.
void closeMenusUpTo(QMenu *menu)
{
    for (int level = 0; level < 8; ++level) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
        if (popup == menu)
            break;
    }
    menu->hide();
}

bool isTopMenuOf(const QMenu *menu, const QWidget *bar)
{
    return menu && menu->parentWidget() == bar;
}

} // namespace

// Keys meant for the bar that would otherwise reach the window's controls. Qt hands a key to
// the focused control, while a window's menu bar keeps Alt, F10 and every Alt+character for
// itself. The filter sits on the application so that it sees a key before any control of the
// window does, including controls that come and go (the grid's editor), and before an open
// menu of the bar does; keys for other windows pass.
class MenuBarKeys : public QObject
{
public:
    MenuBarKeys(TMenuBar *bar, QWidget *window) : QObject(bar), m_bar(bar), m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || (type == QEvent::WindowDeactivate && watched == m_window)) {
            m_altAlone = false;
            return false;
        }
        const bool press = type == QEvent::KeyPress;
        if ((!press && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        auto *menu = ownMenu(widget);
        if (!menu && widget->window() != m_window)
            return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;

        // Alt pressed and let go with nothing in between, as F10, switches keyboard mode.
        if (key->key() == Qt::Key_Alt && (modifiers & ~Qt::AltModifier) == Qt::NoModifier) {
            if (type == QEvent::ShortcutOverride)
                return false;
            if (press) {
                if (!key->isAutoRepeat())
                    m_altAlone = true;
                // A menu would close itself alone on Alt; the bar ends menu mode as a whole.
                return menu != nullptr;
            }
            const bool alone = m_altAlone;
            m_altAlone = false;
            if (alone)
                menuModeKey(menu);
            return menu != nullptr;
        }
        if (press)
            m_altAlone = false;
        if (type == QEvent::KeyRelease)
            return false;

        if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
            if (press && !key->isAutoRepeat())
                menuModeKey(menu);
            return true;
        }
        if (menu)
            return press && m_bar->menuKeyPress(menu, key);
        // In keyboard mode the bar itself has the focus and reads letters as access keys.
        if (widget == m_bar || m_bar->isAncestorOf(widget))
            return false;
        // Ctrl with Alt is left alone, since keyboards type characters with it.
        const bool altCharacter = (modifiers & Qt::AltModifier)
            && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !typedCharacter(key).isNull();
        if (!altCharacter)
            return false;
        // No control may claim an Alt+character before the bar has seen it as an access key;
        // an override left unaccepted lets the key come as a press, which the bar takes here.
        if (!press) {
            key->ignore();
            return true;
        }
        // A letter that no title takes is swallowed all the same, so that an Alt+character
        // never reaches a control as text.
        if (m_bar->isEnabled() && m_bar->isVisible())
            m_bar->openByAccessKey(typedCharacter(key));
        return true;
    }

private:
    void menuModeKey(QMenu *menu)
    {
        if (menu || m_bar->openMenu())
            m_bar->leaveMenuMode();
        else
            m_bar->toggleKeyboardMode();
    }

    // A menu opened from this bar, directly or as a sub-menu: menus are made as children of
    // the bar or of the menu they open from.
    QMenu *ownMenu(QWidget *widget) const
    {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            return nullptr;
        for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent == m_bar)
                return menu;
            if (!qobject_cast<const QMenu *>(parent))
                return nullptr;
        }
        return nullptr;
    }

    TMenuBar *m_bar;
    QWidget *m_window;
    bool m_altAlone = false;
};

TMenuBar::TMenuBar(QWidget *window) : QWidget(window)
{
    // The bar is drawn on the colour of buttons, as a window's menu bar is.
    setBackgroundRole(QPalette::Button);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    new MenuBarKeys(this, window);
}

TMenuBar::~TMenuBar() = default;

void TMenuBar::addMenu(QMenu *menu)
{
    // The menu and its sub-menus tell the bar of the pointer over it and of their closing.
    menu->installEventFilter(this);
    for (QMenu *sub : menu->findChildren<QMenu *>())
        sub->installEventFilter(this);
    addAction(menu->menuAction());
}

QList<QAction *> TMenuBar::titles() const
{
    return actions();
}

int TMenuBar::indexOf(const QAction *title) const
{
    return int(actions().indexOf(title));
}

QAction *TMenuBar::neighbour(const QAction *title, int step) const
{
    const QList<QAction *> all = titles();
    if (all.isEmpty())
        return nullptr;
    const int count = int(all.size());
    int index = std::max(0, indexOf(title));
    for (int i = 0; i < count; ++i) {
        index = (index + step + count) % count;
        QAction *next = all.at(index);
        if (next->isVisible() && !next->isSeparator())
            return next;
    }
    return nullptr;
}

QList<QAction *> TMenuBar::titlesWithKey(QChar key) const
{
    QList<QAction *> found;
    const QChar wanted = key.toUpper();
    for (QAction *title : titles()) {
        if (title->isVisible() && !wanted.isNull() && accessKeyOf(title->text()) == wanted)
            found.append(title);
    }
    return found;
}

void TMenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *title) const
{
    option->initFrom(this);
    option->palette = palette();
    option->state = QStyle::State_None;
    if (isEnabled() && title->isEnabled())
        option->state |= QStyle::State_Enabled;
    else
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    option->fontMetrics = fontMetrics();
    if (m_active == title) {
        option->state |= QStyle::State_Selected;
        // A title whose menu is open is drawn pressed in.
        if (m_open && m_open->menuAction() == title)
            option->state |= QStyle::State_Sunken;
    }
    if (hasFocus() || m_active)
        option->state |= QStyle::State_HasFocus;
    option->menuRect = rect();
    option->menuItemType = QStyleOptionMenuItem::Normal;
    option->checkType = QStyleOptionMenuItem::NotCheckable;
    option->text = title->text();
    option->icon = title->icon();
}

// Each title's size, as the style makes it from its caption's.
void TMenuBar::measureTitles() const
{
    if (m_measured)
        return;
    const_cast<TMenuBar *>(this)->ensurePolished();
    m_sizes.clear();
    const QFontMetrics metrics = fontMetrics();
    for (QAction *title : titles()) {
        if (!title->isVisible() || title->isSeparator()) {
            m_sizes.append(QSize());
            continue;
        }
        const QString caption = title->text();
        int width = metrics.horizontalAdvance(caption);
        width -= int(caption.count(u'&')) * metrics.horizontalAdvance(u'&');
        width += int(caption.count(QLatin1String("&&"))) * metrics.horizontalAdvance(u'&');
        QSize size(width, metrics.height());
        QStyleOptionMenuItem option;
        initStyleOption(&option, title);
        option.rect = QRect(QPoint(), size);
        size = style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, size, this);
        m_sizes.append(size);
    }
    m_measured = true;
    m_layout.width = -1;
}

// Where the titles go at `width`: in order, each on the line where it still fits, one that is
// wider than the whole bar alone on its line. Every line is as high as the highest title.
const TMenuBar::Layout &TMenuBar::layoutFor(int width) const
{
    measureTitles();
    if (m_layout.width == width)
        return m_layout;
    const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
    const int hMargin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
    const int vMargin = style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
    const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    int lineHeight = 0;
    for (const QSize &size : std::as_const(m_sizes))
        lineHeight = std::max(lineHeight, size.height());
    const int start = frame + hMargin + spacing;
    const int top = frame + vMargin;
    const int right = width - frame;
    m_layout.rects.clear();
    int x = start;
    int line = 0;
    for (const QSize &size : std::as_const(m_sizes)) {
        if (size.isEmpty()) {
            m_layout.rects.append(QRect());
            continue;
        }
        if (x > start && x + size.width() > right) {
            ++line;
            x = start;
        }
        const QRect rect(x, top + line * lineHeight, size.width(), lineHeight);
        m_layout.rects.append(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, height()), rect));
        x += size.width() + spacing;
    }
    m_layout.lines = line + 1;
    m_layout.width = width;
    return m_layout;
}

// The height of one line of titles with the bar's frame and margins, as the style asks.
int TMenuBar::oneLineHeight() const
{
    measureTitles();
    int height = 0;
    for (const QSize &size : std::as_const(m_sizes))
        height = std::max(height, size.height());
    if (height)
        height += style()->styleHint(QStyle::SH_MainWindow_SpaceBelowMenuBar, nullptr, this);
    height += 2 * style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
    height += 2 * style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
    QStyleOptionMenuItem option;
    option.rect = rect();
    option.menuRect = rect();
    option.state = QStyle::State_None;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.palette = palette();
    return style()->sizeFromContents(QStyle::CT_MenuBar, &option, QSize(0, height), this).height();
}

int TMenuBar::heightForWidth(int width) const
{
    const Layout &layout = layoutFor(width);
    int lineHeight = 0;
    for (const QSize &size : std::as_const(m_sizes))
        lineHeight = std::max(lineHeight, size.height());
    return oneLineHeight() + (layout.lines - 1) * lineHeight;
}

QSize TMenuBar::sizeHint() const
{
    measureTitles();
    const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
    const int hMargin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
    const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    int width = 2 * (frame + hMargin) + spacing;
    for (const QSize &size : std::as_const(m_sizes)) {
        if (!size.isEmpty())
            width += size.width() + spacing;
    }
    return QSize(width, oneLineHeight());
}

QSize TMenuBar::minimumSizeHint() const
{
    return QSize(0, oneLineHeight());
}

QRect TMenuBar::actionGeometry(QAction *title) const
{
    const int index = indexOf(title);
    if (index < 0)
        return QRect();
    const Layout &layout = layoutFor(width());
    return layout.rects.value(index);
}

QAction *TMenuBar::actionAt(const QPoint &at) const
{
    const QList<QAction *> all = titles();
    const Layout &layout = layoutFor(width());
    for (qsizetype i = 0; i < all.size() && i < layout.rects.size(); ++i) {
        if (layout.rects.at(i).contains(at))
            return all.at(i);
    }
    return nullptr;
}

void TMenuBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QRegion emptyArea(rect());
    const QList<QAction *> all = titles();
    const Layout &layout = layoutFor(width());
    for (qsizetype i = 0; i < all.size() && i < layout.rects.size(); ++i) {
        const QRect place = layout.rects.at(i);
        if (place.isEmpty() || !event->rect().intersects(place))
            continue;
        emptyArea -= place;
        QStyleOptionMenuItem option;
        initStyleOption(&option, all.at(i));
        option.rect = place;
        painter.setClipRect(place);
        style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    }
    if (const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this)) {
        QRegion border;
        border += QRect(0, 0, frame, height());
        border += QRect(width() - frame, 0, frame, height());
        border += QRect(0, 0, width(), frame);
        border += QRect(0, height() - frame, width(), frame);
        painter.setClipRegion(border);
        emptyArea -= border;
        QStyleOptionFrame option;
        option.rect = rect();
        option.palette = palette();
        option.state = QStyle::State_None;
        option.lineWidth = frame;
        option.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_PanelMenuBar, &option, &painter, this);
    }
    painter.setClipRegion(emptyArea);
    QStyleOptionMenuItem option;
    option.palette = palette();
    option.state = QStyle::State_None;
    option.menuItemType = QStyleOptionMenuItem::EmptyArea;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.rect = rect();
    option.menuRect = rect();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &option, &painter, this);
}

void TMenuBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int lines = m_layout.lines;
    layoutFor(width());
    // The window gives the bar its height and the client area the rest; it asks again when it
    // changes size, and is told here when the bar needs another number of lines.
    if (m_layout.lines != lines)
        updateGeometry();
}

void TMenuBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        m_measured = false;
        updateGeometry();
        update();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            leaveMenuMode();
        update();
        break;
    default:
        break;
    }
}

void TMenuBar::actionEvent(QActionEvent *event)
{
    QWidget::actionEvent(event);
    m_measured = false;
    if (event->type() == QEvent::ActionRemoved && event->action() == m_active)
        m_active = nullptr;
    updateGeometry();
    update();
}

bool TMenuBar::event(QEvent *event)
{
    // Tab does not move the focus out of keyboard mode: the bar keeps the keys it took.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TMenuBar::setActive(QAction *title)
{
    if (m_active == title)
        return;
    m_active = title;
    update();
    announceActive();
}

void TMenuBar::announceActive()
{
    if (!QAccessible::isActive() || !m_active)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(indexOf(m_active));
    QAccessible::updateAccessibility(&focus);
}

void TMenuBar::setActiveAction(QAction *title)
{
    if (!title || indexOf(title) < 0) {
        leaveMenuMode();
        return;
    }
    open(title, false);
}

// Opens the menu of `title` below it, closing the one open before. Opened from the keyboard
// its first entry is highlighted, as in every menu loop.
void TMenuBar::open(QAction *title, bool firstEntryActive)
{
    QMenu *menu = title ? title->menu() : nullptr;
    if (m_open && m_open != menu) {
        QMenu *before = m_open;
        m_switching = true;
        // Closed for the next one: a click that did it is not passed on below the menu.
        before->setAttribute(Qt::WA_NoMouseReplay);
        closeMenusUpTo(before);
        m_switching = false;
        m_open = nullptr;
    }
    setActive(title);
    if (!menu || !title->isEnabled() || m_open == menu) {
        update();
        return;
    }
    m_open = menu;
    update();
    const QRect place = actionGeometry(title);
    QPoint at = mapToGlobal(QPoint(place.left(), place.bottom() + 1));
    if (layoutDirection() == Qt::RightToLeft)
        at = mapToGlobal(QPoint(place.right() + 1, place.bottom() + 1)) - QPoint(menu->sizeHint().width(), 0);
    menu->setAttribute(Qt::WA_NoMouseReplay, false);
    menu->popup(at);
    if (m_open != menu)
        return;
    if (firstEntryActive) {
        for (QAction *entry : menu->actions()) {
            if (!entry->isSeparator() && entry->isVisible()) {
                menu->setActiveAction(entry);
                break;
            }
        }
    }
}

void TMenuBar::enterKeyboardMode(QAction *title)
{
    if (!m_keyboardMode) {
        // The control of the window that has the keys, also while a menu has them for itself.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window())
            focus = window()->focusWidget();
        if (focus != this)
            m_focusBefore = focus;
        m_keyboardMode = true;
    }
    if (QApplication::focusWidget() != this)
        setFocus(Qt::MenuBarFocusReason);
    setActive(title);
    update();
}

void TMenuBar::leaveKeyboardMode()
{
    const bool hadFocus = QApplication::focusWidget() == this;
    m_keyboardMode = false;
    setActive(nullptr);
    QPointer<QWidget> before = m_focusBefore;
    m_focusBefore = nullptr;
    if (hadFocus) {
        if (before && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::MenuBarFocusReason);
        else
            clearFocus();
    }
    update();
}

void TMenuBar::toggleKeyboardMode()
{
    if (!isVisible() || !isEnabled())
        return;
    // A title highlighted only because the pointer is over it is no mode to leave.
    if (m_keyboardMode || m_open) {
        leaveMenuMode();
        return;
    }
    if (QAction *first = neighbour(nullptr, 0))
        enterKeyboardMode(first);
}

void TMenuBar::leaveMenuMode()
{
    if (m_open) {
        QMenu *menu = m_open;
        m_switching = true;
        closeMenusUpTo(menu);
        m_switching = false;
        m_open = nullptr;
    }
    leaveKeyboardMode();
}

bool TMenuBar::openByAccessKey(QChar key)
{
    const QList<QAction *> carrying = titlesWithKey(key);
    if (carrying.isEmpty())
        return false;
    // Titles that share the key take turns, press by press.
    qsizetype next = 0;
    if (carrying.size() > 1 && m_lastByAccessKey)
        next = (carrying.indexOf(m_lastByAccessKey.data()) + 1) % carrying.size();
    QAction *title = carrying.at(next);
    m_lastByAccessKey = title;
    if (!title->isEnabled())
        return true;
    enterKeyboardMode(title);
    if (title->menu())
        open(title, true);
    else
        trigger(title);
    return true;
}

void TMenuBar::trigger(QAction *title)
{
    leaveMenuMode();
    title->trigger();
}

// A top menu closed by what happened in it (an entry chosen, a click elsewhere, the program
// losing the focus) leaves the bar; closed by Esc, its title stays highlighted.
void TMenuBar::menuHidden(QMenu *menu)
{
    if (menu != m_open || m_switching)
        return;
    m_open = nullptr;
    if (m_escaping) {
        enterKeyboardMode(menu->menuAction());
        return;
    }
    leaveKeyboardMode();
}

void TMenuBar::keyPressEvent(QKeyEvent *event)
{
    if (!m_keyboardMode || !m_active) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool forward = (event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
        setActive(neighbour(m_active, forward ? 1 : -1));
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_active->menu())
            open(m_active, true);
        else if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down && m_active->isEnabled())
            trigger(m_active);
        return;
    case Qt::Key_Escape:
        leaveKeyboardMode();
        return;
    default:
        break;
    }
    const QChar typed = typedCharacter(event);
    if (typed.isNull() || (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        event->ignore();
        return;
    }
    if (modifiers & Qt::AltModifier) {
        openByAccessKey(typed);
        return;
    }
    // A key that titles share moves the highlight to the next of them and opens nothing; a
    // key that one title holds opens it.
    const QList<QAction *> carrying = titlesWithKey(typed);
    if (carrying.size() == 1) {
        QAction *title = carrying.constFirst();
        if (!title->isEnabled())
            return;
        setActive(title);
        if (title->menu())
            open(title, true);
        else
            trigger(title);
    } else if (carrying.size() > 1) {
        QAction *next = nullptr;
        const int from = indexOf(m_active);
        for (QAction *title : carrying) {
            if (indexOf(title) > from) {
                next = title;
                break;
            }
        }
        setActive(next ? next : carrying.constFirst());
    }
}

// Keys in an open menu of the bar, before the menu has them: the arrows that lead out of the
// menu go to the neighbouring title's menu, Esc in a top menu goes back to its title, and an
// access key typed with Alt opens its title instead.
bool TMenuBar::menuKeyPress(QMenu *menu, QKeyEvent *key)
{
    if (QApplication::activePopupWidget() != menu)
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool top = isTopMenuOf(menu, this);
    const int forwardKey = layoutDirection() == Qt::LeftToRight ? Qt::Key_Right : Qt::Key_Left;
    switch (key->key()) {
    case Qt::Key_Escape:
        if (!top || modifiers != Qt::NoModifier)
            return false;
        m_escaping = true;
        menu->hide();
        m_escaping = false;
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (modifiers != Qt::NoModifier || !m_active)
            return false;
        const bool forward = key->key() == forwardKey;
        if (forward) {
            // An entry with a sub-menu opens it, as the menu does.
            QAction *entry = menu->activeAction();
            if (entry && entry->menu() && entry->isEnabled())
                return false;
        } else if (!top) {
            // Back out of a sub-menu, as the menu does.
            return false;
        }
        QAction *next = neighbour(m_active, forward ? 1 : -1);
        if (next && next != m_active) {
            enterKeyboardMode(next);
            open(next, true);
        }
        return true;
    }
    default:
        break;
    }
    const bool altCharacter = (modifiers & Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier));
    if (altCharacter && !titlesWithKey(typedCharacter(key)).isEmpty())
        return openByAccessKey(typedCharacter(key));
    return false;
}

// The pointer over the bar while a menu is open: the open menu has every mouse event, and
// passes those over the titles to the bar. Moving onto another title opens its menu, a click
// on the open title closes it.
bool TMenuBar::menuMouseEvent(QMenu *menu, QMouseEvent *mouse)
{
    const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
    if (!rect().contains(at) || menu->rect().contains(mouse->position().toPoint()))
        return false;
    QAction *title = actionAt(at);
    switch (mouse->type()) {
    case QEvent::MouseMove:
        if (title && title != m_active && title->isEnabled() && title->menu())
            open(title, false);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press soon after the one that opened the menu comes as a double click alone;
        // where it follows its own press, that press has acted already.
        if (mouse->button() != Qt::LeftButton
            || (mouse->type() == QEvent::MouseButtonDblClick && mouse->timestamp() == m_lastPress))
            return true;
        m_lastPress = mouse->timestamp();
        menu->setAttribute(Qt::WA_NoMouseReplay);
        if (title && title != m_active && title->isEnabled() && title->menu()) {
            open(title, false);
        } else {
            const bool command = title && title != m_active && title->isEnabled();
            leaveMenuMode();
            // A command on the bar runs when the button is let go over it.
            if (command) {
                setActive(title);
                m_pressedCommand = title;
            }
        }
        return true;
    default:
        return true;
    }
}

bool TMenuBar::eventFilter(QObject *watched, QEvent *event)
{

    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu)
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        if (isTopMenuOf(menu, this))
            menuHidden(menu);
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!m_open || !isEnabled())
            return false;
        return menuMouseEvent(menu, static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

void TMenuBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastPress = event->timestamp();
    QAction *title = actionAt(event->position().toPoint());
    if (!title || !title->isEnabled()) {
        leaveMenuMode();
        return;
    }
    if (m_open && title == m_active) {
        leaveMenuMode();
        return;
    }
    if (title->menu()) {
        open(title, false);
    } else {
        setActive(title);
        m_pressedCommand = title;
    }
}

// The second press of a double click has acted as a press already.
void TMenuBar::mouseDoubleClickEvent(QMouseEvent *) { }

void TMenuBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QAction *pressed = m_pressedCommand;
    m_pressedCommand = nullptr;
    if (pressed && actionAt(event->position().toPoint()) == pressed)
        trigger(pressed);
}

void TMenuBar::mouseMoveEvent(QMouseEvent *event)
{
    // Without a menu open, the title under the pointer is highlighted.
    if (m_open)
        return;
    QAction *title = actionAt(event->position().toPoint());
    if (title || !m_keyboardMode)
        setActive(title);
}

void TMenuBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_open && !m_keyboardMode)
        setActive(nullptr);
}

void TMenuBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A menu opening takes the keys for a while without taking the bar out of its mode.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason || m_open)
        return;
    if (m_keyboardMode) {
        m_keyboardMode = false;
        m_focusBefore = nullptr;
        setActive(nullptr);
    }
}
