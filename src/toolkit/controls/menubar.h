#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QStyleOptionMenuItem;

// A window's menu bar: a row of titles drawn in the window above its client area, each
// opening one of Qt's popup menus below it. The bar owns the places of its titles: when the
// window is too narrow for them all, they go on over as many lines as they need, and the bar
// asks for the height of those lines. It keeps the keyboard's menu loop of a window's bar:
// Alt or F10 highlights the first title, the arrows move between titles and menus, an access
// key typed with Alt opens its title, Esc goes back one step at a time.
//
// The titles are the widget's actions, in order; a title that opens a menu is that menu's
// action, a title without one is a command on the bar itself.
class TMenuBar : public QWidget
{
    Q_OBJECT

public:
    explicit TMenuBar(QWidget *window);
    ~TMenuBar() override;

    // Adds a title that opens `menu`, which the bar then owns.
    void addMenu(QMenu *menu);

    // The highlighted title, or none.
    QAction *activeAction() const { return m_active; }
    // Highlights `title` and opens its menu, as a click on it does.
    void setActiveAction(QAction *title);
    // Where a title lies in the bar, or an empty rectangle for an action that is no title.
    QRect actionGeometry(QAction *title) const;
    QAction *actionAt(const QPoint &at) const;
    // The open menu of one of the titles, or none.
    QMenu *openMenu() const { return m_open; }
    // The bar has the keys: a title is highlighted and the arrows move among the titles.
    bool inKeyboardMode() const { return m_keyboardMode; }

    // Alt or F10 on the window: into keyboard mode with the first title highlighted, or out
    // of it again.
    void toggleKeyboardMode();
    // Closes every open menu and leaves keyboard mode, giving the keys back to the control
    // that had them.
    void leaveMenuMode();
    // An access key typed with Alt, from the window or from an open menu: opens the title
    // that carries it, the next of them on each press where titles share it. False where no
    // title carries it.
    bool openByAccessKey(QChar key);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class MenuBarKeys;

    struct Layout
    {
        int width = -1;
        QList<QRect> rects;
        int lines = 1;
    };

    void initStyleOption(QStyleOptionMenuItem *option, const QAction *title) const;
    void measureTitles() const;
    const Layout &layoutFor(int width) const;
    int oneLineHeight() const;
    QList<QAction *> titles() const;
    int indexOf(const QAction *title) const;
    QAction *neighbour(const QAction *title, int step) const;
    QList<QAction *> titlesWithKey(QChar key) const;

    void setActive(QAction *title);
    void open(QAction *title, bool firstEntryActive);
    void enterKeyboardMode(QAction *title);
    void leaveKeyboardMode();
    void trigger(QAction *title);
    void menuHidden(QMenu *menu);
    bool menuKeyPress(QMenu *menu, QKeyEvent *key);
    bool menuMouseEvent(QMenu *menu, QMouseEvent *mouse);
    void announceActive();

    QPointer<QAction> m_active;
    QPointer<QMenu> m_open;
    QPointer<QAction> m_pressedCommand;
    QPointer<QAction> m_lastByAccessKey;
    QPointer<QWidget> m_focusBefore;
    bool m_keyboardMode = false;
    bool m_switching = false;
    bool m_escaping = false;
    // When the last press on the bar was handled, to know a double click's second press.
    quint64 m_lastPress = 0;

    mutable QList<QSize> m_sizes;
    mutable bool m_measured = false;
    mutable Layout m_layout;
};
