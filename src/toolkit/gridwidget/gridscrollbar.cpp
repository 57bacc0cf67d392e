#include "gridwidget/gridscrollbar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The name of the application's style, or of the style it adds to.
QString applicationStyleName()
{
    const QStyle *style = QApplication::style();
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

} // namespace

GridScrollBarStyle::GridScrollBarStyle(QObject *owner) : QProxyStyle(applicationStyleName())
{
    setParent(owner);
}

int GridScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_ScrollBarSliderMin)
        return QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// The trough is a dotted pattern. The raster engine spreads a pattern fill over many lines
// across a pool of threads, and starting those costs far more than filling a trough, the
// first time most of all: the trough is filled in bands too short for that.
void GridScrollBarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if ((element != CE_ScrollBarAddPage && element != CE_ScrollBarSubPage) || option->rect.height() <= troughBand) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    QStyleOptionSlider band = slider ? *slider : QStyleOptionSlider();
    if (!slider)
        static_cast<QStyleOption &>(band) = *option;
    const QRect whole = option->rect;
    for (int top = whole.top(); top <= whole.bottom(); top += troughBand) {
        band.rect = QRect(whole.left(), top, whole.width(), std::min(troughBand, whole.bottom() + 1 - top));
        QProxyStyle::drawControl(element, &band, painter, widget);
    }
}

GridScrollBar::GridScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setRange(0, GridCore::scrollBarMaximum);
    setTracking(false);
    // Without a page size the box keeps the style's fixed size, whatever the range.
    setPageStep(0);
    setSingleStep(1);
}

void GridScrollBar::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void GridScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        m_pressedPart = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
        m_overPressedPart = true;
    }
    m_pressed = true;
    QScrollBar::mousePressEvent(event);
}

void GridScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_pressed = event->buttons() != Qt::NoButton;
}

// A pressed arrow or trough is drawn sunken while the pointer is over it. Qt repaints it when
// the pointer leaves it, but coming back it only repeats the action, which repaints nothing
// when the view is already at that end: the part is drawn again whenever its look changes.
void GridScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    QScrollBar::mouseMoveEvent(event);
    if (!m_pressed || m_pressedPart == QStyle::SC_None || m_pressedPart == QStyle::SC_ScrollBarSlider)
        return;
    const bool over = partRect(m_pressedPart).contains(event->position().toPoint());
    if (over != m_overPressedPart) {
        m_overPressedPart = over;
        update();
    }
}

void GridScrollBar::paintEvent(QPaintEvent *event)
{
    const bool boxOnly = !m_boxMoved.isNull() && m_boxMoved.contains(event->rect()) && !m_pressed;
    m_boxMoved = QRect();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect box = boxRect();
    // The trough lies under everything: arrows and a box squeezed into a few pixels (a bar
    // shorter than its two arrows, or with less room for the box than its length) leave some
    // of their pixels to what is under them.
    drawCaches(option, box);
    if (m_pressed) {
        // A pressed arrow or trough is drawn sunken.
        {
            QPainter painter(this);
            painter.drawPixmap(event->rect(), m_trough, event->rect());
        }
        QScrollBar::paintEvent(event);
    } else {
        // The trough, then the arrows and the box over it. When only the box moved, the
        // trough where it was and the box where it is are all there is to draw.
        QPainter painter(this);
        painter.drawPixmap(event->rect(), m_trough, event->rect());
        if (!boxOnly) {
            QStyleOptionSlider arrows = option;
            arrows.subControls = QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarAddLine;
            style()->drawComplexControl(QStyle::CC_ScrollBar, &arrows, &painter, this);
        }
        painter.drawPixmap(box.topLeft(), m_box);
    }
    m_paintedBox = box;
}

void GridScrollBar::sliderChange(SliderChange change)
{
    const QRect box = boxRect();
    // A bar that has or had no box (too short for one) is drawn whole: its box cannot move.
    if (change != SliderValueChange || m_pressed || m_paintedBox.isNull() || box.isNull()) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (box != m_paintedBox) {
        m_boxMoved |= box.united(m_paintedBox);
        update(box.united(m_paintedBox));
    }
}

// The trough and the unpressed box as the style draws them, kept so that a move of the box
// is two copies of pixels. The trough's dots line up with the bar's own origin.
void GridScrollBar::drawCaches(QStyleOptionSlider option, const QRect &box)
{
    if (cachesFit(option, box))
        return;
    option.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
    option.activeSubControls = QStyle::SC_None;
    m_trough = QPixmap(size());
    QPainter trough(&m_trough);
    option.rect = rect();
    style()->drawControl(QStyle::CE_ScrollBarSubPage, &option, &trough, this);
    m_box = QPixmap();
    if (!box.isNull()) {
        m_box = QPixmap(box.size());
        m_box.fill(Qt::transparent);
        QPainter boxPainter(&m_box);
        option.rect = QRect(QPoint(0, 0), box.size());
        style()->drawControl(QStyle::CE_ScrollBarSlider, &option, &boxPainter, this);
    }
    m_cachedLook = lookOf(option);
}

bool GridScrollBar::cachesFit(const QStyleOptionSlider &option, const QRect &box) const
{
    return !m_trough.isNull() && m_trough.size() == size() && m_box.size() == box.size()
        && m_cachedLook == lookOf(option);
}

QPair<qint64, int> GridScrollBar::lookOf(const QStyleOptionSlider &option)
{
    const int state = int(option.state & QStyle::State_Enabled) | (int(option.palette.currentColorGroup()) << 1);
    return {option.palette.cacheKey(), state};
}

QRect GridScrollBar::partRect(QStyle::SubControl part) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

// None when the bar is shorter than its two arrows: the arrows then share its length, and the
// style gives the box a negative length, a rectangle that, once joined to another, would reach
// over the arrows and have a repaint of the bar taken for a move of its box.
QRect GridScrollBar::boxRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect box = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return box.isValid() ? box : QRect();
}

ScrollAction scrollActionOf(int sliderAction)
{
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollAction::LineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollAction::LineForward;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollAction::PageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollAction::PageForward;
    case QAbstractSlider::SliderToMinimum:
        return ScrollAction::ToStart;
    case QAbstractSlider::SliderToMaximum:
        return ScrollAction::ToEnd;
    default:
        return ScrollAction::ToPosition;
    }
}
