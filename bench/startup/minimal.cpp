// The yardstick for the start-up benchmark: the smallest Qt Widgets program shaped like the
// main window, with the same place and outer size, eight menu titles and a painted client
// area. Whatever the program needs beyond this shows up in the comparison.
//
// With TABLI_BENCH_EXIT_AFTER_PAINT=1 it prints "painted <CLOCK_MONOTONIC nanoseconds>" once
// its first paint has reached the X server, and quits.

#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

namespace {

void reportPaintedAndQuit()
{
    reportPainted();
    QCoreApplication::quit();
}

// A white sheet ruled like a grid of cells, so the first paint does comparable work.
class Sheet : public QWidget
{
public:
    explicit Sheet(bool exitAfterPaint) : m_exitAfterPaint(exitAfterPaint) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(128, 128, 128));
        for (int x = 63; x < width(); x += 64)
            painter.drawLine(x, 0, x, height());
        for (int y = 17; y < height(); y += 18)
            painter.drawLine(0, y, width(), y);
        if (m_exitAfterPaint && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, reportPaintedAndQuit);
        }
    }

private:
    bool m_exitAfterPaint;
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool exitAfterPaint = qEnvironmentVariable("TABLI_BENCH_EXIT_AFTER_PAINT") == QLatin1String("1");

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Start-up yardstick"));
    for (int i = 1; i <= 8; ++i)
        window.menuBar()->addMenu(QStringLiteral("Menu &%1").arg(i))->addAction(QStringLiteral("Entry"));
    window.setCentralWidget(new Sheet(exitAfterPaint));

    // icewm's default theme, which the benchmark runs, frames a window with 5-pixel borders and
    // a 19-pixel title bar: this client size gives the outer 796 x 581 of the main window.
    window.move(196, 94);
    window.resize(796 - 2 * 5, 581 - 19 - 2 * 5);
    window.show();
    return app.exec();
}
