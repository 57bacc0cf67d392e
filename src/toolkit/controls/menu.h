#pragma once

#include "base/handler.h"

#include <QObject>

class TMenuBar;
class QWidget;

// One entry of a main menu: a title on the bar, a command, a separator ("-") or, with
// children, a sub-menu. Its settings are fixed once the description is loaded; the bar is
// built from them and does not follow later changes.
class TMenuItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(Handler OnClick READ onClick WRITE setOnClick)

public:
    explicit TMenuItem(QObject *parent = nullptr) : QObject(parent) { }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool on) { m_checked = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    int shortCut() const { return m_shortCut; }
    void setShortCut(int shortCut) { m_shortCut = shortCut; }
    Handler onClick() const { return m_onClick; }
    void setOnClick(Handler handler) { m_onClick = std::move(handler); }
    bool hasOnClick() const { return bool(m_onClick); }

    bool isSeparator() const { return m_caption == QLatin1String("-"); }
    QList<TMenuItem *> items() const { return findChildren<TMenuItem *>(QString(), Qt::FindDirectChildrenOnly); }

    // Raises the click event: for a command when it is chosen, for a title or sub-menu
    // when its menu opens. A disabled entry raises nothing.
    void Click();

private:
    QString m_caption;
    bool m_checked = false;
    bool m_enabled = true;
    int m_shortCut = 0;
    Handler m_onClick;
};

// The window's menu bar as a tree of entries; the bar itself is built from it when the
// window is made.
class TMainMenu : public QObject
{
    Q_OBJECT

public:
    explicit TMainMenu(QObject *parent = nullptr) : QObject(parent) { }

    QList<TMenuItem *> items() const { return findChildren<TMenuItem *>(QString(), Qt::FindDirectChildrenOnly); }

    // Builds the bar as a child of `window`, with the bar's own keyboard handling: F10 acts
    // as Alt does, and a letter typed with Alt that no title takes is dropped instead of
    // reaching a control as text.
    TMenuBar *createMenuBar(QWidget *window);
};
