// What the callgrind benchmarks share: a step is taken together with the repaint it causes.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// Counts the paints the watched widgets receive, so a step can wait for the one that follows it.
class PaintCounter : public QObject
{
public:
    PaintCounter() = default;
    explicit PaintCounter(QWidget *widget) { watch(widget); }
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the step and the repaint it asks for: the window's update request is taken at once.
// Should the request not be queued yet, waiting blocks in the event loop, which costs no
// instructions while nothing happens.
inline bool runStep(QWidget *window, PaintCounter &counter, const std::function<void()> &step)
{
    const int before = counter.paints;
    step();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    if (counter.paints != before)
        return true;
    QElapsedTimer waited;
    waited.start();
    while (counter.paints == before) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
