#include "platform/afterfirstpaint.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Watches the events until a shown window of the program paints, then waits for the loop to
// run out of events.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(QObject *context, std::function<void()> call)
        : QObject(QCoreApplication::instance()), m_context(context), m_call(std::move(call))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_painted || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        // Menus and tool tips are no window of the program's own.
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return false;
        m_painted = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The dispatcher is about to wait: the call comes as the next event instead.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_context)
                QMetaObject::invokeMethod(m_context, std::move(m_call), Qt::QueuedConnection);
            deleteLater();
        }, Qt::SingleShotConnection);
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_call;
    bool m_painted = false;
};

} // namespace

void runAfterFirstPaint(QObject *context, std::function<void()> call)
{
    new FirstPaintWatch(context, std::move(call));
}
