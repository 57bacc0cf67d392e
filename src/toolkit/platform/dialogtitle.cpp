#include "platform/dialogtitle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <qdrawutil.h>

namespace {

// A dialog's caption bar of the classic look: the active caption colour behind the caption in
// bold, greyed while another window is active, and a close box at its right end.
constexpr int BarHeight = 18;
constexpr int BoxWidth = 16;
constexpr int BoxHeight = 14;
constexpr int Margin = 2;

class DialogTitleBar final : public QWidget
{
public:
    explicit DialogTitleBar(QWidget *dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("dialogTitle"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The bar takes no keyboard focus: the dialog's controls keep it.
        setFocusPolicy(Qt::NoFocus);
        dialog->installEventFilter(this);
    }

    QSize sizeHint() const override { return QSize(BoxWidth + 2 * Margin, BarHeight); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog) {
            switch (event->type()) {
            case QEvent::WindowTitleChange:
            case QEvent::ActivationChange:
                update();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool active = m_dialog->isActiveWindow();
        const QPalette &pal = palette();
        p.fillRect(rect(),
                   active ? pal.color(QPalette::Active, QPalette::Highlight)
                          : pal.color(QPalette::Active, QPalette::Dark));
        QFont caption = font();
        caption.setBold(true);
        p.setFont(caption);
        p.setPen(active ? pal.color(QPalette::Active, QPalette::HighlightedText)
                        : pal.color(QPalette::Active, QPalette::Button));
        const QRect text = rect().adjusted(Margin + 1, 0, -(BoxWidth + 2 * Margin), 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_dialog->windowTitle());

        // The close box: a small push button with a cross, drawn in when pressed.
        const QRect box = closeBox();
        const bool down = m_pressedBox && m_overBox;
        qDrawWinButton(&p, box, pal, down, &pal.brush(QPalette::Button));
        QPen pen(pal.color(QPalette::Active, QPalette::ButtonText));
        pen.setWidth(2);
        p.setPen(pen);
        const QRect cross = QRect(box.left() + 4, box.top() + 3, 7, 6).translated(down ? 1 : 0, down ? 1 : 0);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.bottomLeft(), cross.topRight());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (closeBox().contains(event->position().toPoint())) {
            m_pressedBox = m_overBox = true;
            update();
        } else if (QWindow *window = m_dialog->windowHandle()) {
            // The compositor moves the window; a program cannot place its own window there.
            window->startSystemMove();
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const bool over = closeBox().contains(event->position().toPoint());
        if (m_pressedBox && over != m_overBox) {
            m_overBox = over;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressedBox)
            return;
        const bool close = closeBox().contains(event->position().toPoint());
        m_pressedBox = m_overBox = false;
        update();
        // As the close box of any frame: a close request, which a modal dialog answers with
        // Cancel.
        if (close)
            m_dialog->close();
    }

private:
    QRect closeBox() const
    {
        return QRect(width() - Margin - BoxWidth, (height() - BoxHeight) / 2, BoxWidth, BoxHeight);
    }

    QWidget *m_dialog;
    bool m_pressedBox = false;
    bool m_overBox = false;
};

} // namespace

namespace windowframe {

QWidget *drawDialogTitle(QWidget *dialog)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    // A title hint would take the frameless one back.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    return new DialogTitleBar(dialog);
}

} // namespace windowframe
