#pragma once

// The grid's scroll bars: the bar itself, the style that gives it the classic box, and the
// reading of the bar's actions as the grid's scroll actions.

#include "gridcore/gridcore.h"

#include <QPair>
#include <QPixmap>
#include <QProxyStyle>
#include <QRect>
#include <QScrollBar>

class QStyleOptionSlider;

// The application's style, with the scroll box as long as the bar is wide: the classic box
// of a bar that does not show how much of the whole is in view.
class GridScrollBarStyle : public QProxyStyle
{
public:
    explicit GridScrollBarStyle(QObject *owner);

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

private:
    static constexpr int troughBand = 64;
};

// A scroll bar of the grid. The grid ignores the wheel, and so must its bars. When the view
// moves, only the box's old and new places are drawn again, and of the bar only the trough and
// the box, while no button of the mouse holds a part of the bar pressed. The trough and the
// box are drawn once by the style and then copied.
class GridScrollBar : public QScrollBar
{
public:
    GridScrollBar(Qt::Orientation orientation, QWidget *parent);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    void drawCaches(QStyleOptionSlider option, const QRect &box);
    bool cachesFit(const QStyleOptionSlider &option, const QRect &box) const;
    static QPair<qint64, int> lookOf(const QStyleOptionSlider &option);
    QRect partRect(QStyle::SubControl part) const;
    QRect boxRect() const;

    QRect m_paintedBox;
    QRect m_boxMoved;
    bool m_pressed = false;
    QStyle::SubControl m_pressedPart = QStyle::SC_None;
    bool m_overPressedPart = false;
    QPixmap m_trough;
    QPixmap m_box;
    QPair<qint64, int> m_cachedLook;
};

// The grid's scroll action for an action of QAbstractSlider.
ScrollAction scrollActionOf(int sliderAction);
