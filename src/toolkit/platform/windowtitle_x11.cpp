#include "platform/windowtitle_x11.h"

#include <QGuiApplication>

#if defined(TABLI_HAVE_XCB) && QT_CONFIG(xcb)

#include "platform/rootwindow_x11.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// WM_NAME is of type STRING, which is Latin-1 by definition. Qt hands the title to Xlib as
// UTF-8 and lets the locale decide what that is: in a locale that is not installed, or in C
// or POSIX, Xlib takes the UTF-8 bytes for Latin-1 characters, so a window manager that reads
// only WM_NAME shows "BÃ¤rndÃ¼tsch". The title is written again in Latin-1 after Qt has
// written it: whenever the title changes, and as the window is about to be mapped, which comes
// after Qt wrote it for the new X window (the window manager reads it when it maps). Every
// title of the program is Latin-1 text; one that is not keeps what Qt wrote, since STRING
// cannot hold it. _NET_WM_NAME, which newer window managers read first, is UTF-8 and right.
class OldTitleKeeper final : public QObject
{
public:
    explicit OldTitleKeeper(QObject *owner) : QObject(owner) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool showing = type == QEvent::Show && !event->spontaneous();
        if ((showing || type == QEvent::WindowTitleChange) && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // The window's own title is the one Qt wrote, without the placeholder for a changed
            // document. An empty one is left alone: Qt writes the program's name instead.
            const QWindow *window = widget->isWindow() ? widget->windowHandle() : nullptr;
            if (window && widget->internalWinId() && !window->title().isEmpty())
                write(static_cast<xcb_window_t>(widget->internalWinId()), window->title());
        }
        return false;
    }

private:
    static void write(xcb_window_t window, const QString &title)
    {
        xcb_connection_t *c = rootwindow::connection();
        if (!c)
            return;
        for (const QChar ch : title) {
            if (ch.unicode() > 0xff)
                return;
        }
        const QByteArray latin1 = title.toLatin1();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(latin1.size()), latin1.constData());
        xcb_flush(c);
    }
};

} // namespace

void keepOldTitlesLatin1(QObject *owner)
{
    if (rootwindow::connection())
        new OldTitleKeeper(owner);
}

#else

void keepOldTitlesLatin1(QObject *) { }

#endif
