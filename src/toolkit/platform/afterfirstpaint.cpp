#include "platform/afterfirstpaint.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Watches the events until a shown window of the program paints, then waits for the loop to
// run out of events. One watch serves every call asked for before that paint, so the events
// before it pass one filter, however many calls wait.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool painted() const { return m_painted; }

    void add(QObject *context, std::function<void()> call) { m_calls.append({context, std::move(call)}); }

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
        // The dispatcher is about to wait: the calls come as the next events instead, the one
        // asked for last first, so the main window's own follow-up comes before the work
        // asked for while the application was made.
        connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
                    if (it->context)
                        QMetaObject::invokeMethod(it->context, std::move(it->call), Qt::QueuedConnection);
                }
                deleteLater();
            },
            Qt::SingleShotConnection);
        return false;
    }

private:
    struct Call
    {
        QPointer<QObject> context;
        std::function<void()> call;
    };
    QList<Call> m_calls;
    bool m_painted = false;
};

QPointer<FirstPaintWatch> g_watch;

} // namespace

void runAfterFirstPaint(QObject *context, std::function<void()> call)
{
    // A call asked for once the first paint has come waits for the next one.
    if (!g_watch || g_watch->painted())
        g_watch = new FirstPaintWatch;
    g_watch->add(context, std::move(call));
}
