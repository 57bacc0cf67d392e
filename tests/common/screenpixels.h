#pragma once

// What the screen shows of a widget against what drawing it anew gives. Incremental painting
// (pixels shifted by a scroll, strips and single cells repainted) leaves its result in the
// window's backing store; a fresh render of the widget cannot see what it left stale, so every
// check of incremental painting reads the backing store.

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <optional>

namespace screenpixels {

// The widget's part of its window's backing store, as painting has left it.
inline QImage onScreen(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    return shot.toImage()
        .copy(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()))
        .convertToFormat(QImage::Format_RGB32);
}

// The widget drawn anew, children included, as a full repaint would draw it.
inline QImage drawnAnew(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Lets every pending event, paints included, happen.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The first pixel, row by row, where two pictures of one size and a 32-bit format (as onScreen
// and drawnAnew give them) differ.
inline std::optional<QPoint> firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (lineA[x] != lineB[x])
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Empty when the screen shows what a full repaint of the widget draws; otherwise where and how
// the two differ, with the bounds of all the pixels that differ.
inline QString screenAgainstFullRepaint(QWidget *widget)
{
    const QImage shown = onScreen(widget);
    const QImage fresh = drawnAnew(widget);
    if (shown.size() != fresh.size())
        return QStringLiteral("the screen holds %1 x %2 pixels of the widget, a full repaint %3 x %4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(fresh.width())
            .arg(fresh.height());
    const std::optional<QPoint> first = firstDifference(shown, fresh);
    if (!first)
        return QString();
    QRect bounds;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                bounds |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    auto colour = [](QRgb rgb) { return QStringLiteral("%1,%2,%3").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)); };
    return QStringLiteral("pixel (%1, %2) is %3 on screen, %4 when drawn anew; %5 pixels differ within %6,%7 %8 x %9")
        .arg(first->x())
        .arg(first->y())
        .arg(colour(shown.pixel(*first)), colour(fresh.pixel(*first)))
        .arg(count)
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height());
}

} // namespace screenpixels
