#include "toolkit/controls/controls.h"

#include "toolkit/form.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

TForm *formOf(const QWidget *widget)
{
    return qobject_cast<TForm *>(widget->window());
}

} // namespace

TImage::TImage(QWidget *parent) : QWidget(parent) { }

void TImage::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    if (m_autoSize && !picture.isNull()) {
        // The control takes the picture's size and keeps its top-left corner.
        const QRect bounds(geometry().topLeft(), picture.size());
        setGeometry(bounds);
        if (TForm *form = formOf(this)) {
            if (ControlInfo *info = form->controlInfo(this))
                info->bounds = bounds;
        }
    }
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_stretch) {
        painter.drawPixmap(rect(), m_picture);
    } else if (m_center) {
        painter.drawPixmap((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
    } else {
        painter.drawPixmap(0, 0, m_picture);
    }
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onDblClick)
        m_onDblClick(this);
}

TLabel::TLabel(QWidget *parent) : QWidget(parent)
{
    setTransparent(false);
}

void TLabel::setTransparent(bool on)
{
    setAutoFillBackground(!on);
    setBackgroundRole(QPalette::Button);
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = Qt::AlignLeft | Qt::AlignTop | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(rect(), flags, m_caption);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onDblClick)
        m_onDblClick(this);
}

TPanel::TPanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    QRect r = rect();
    auto bevel = [&](Bevel kind) {
        if (kind == Bevel::None)
            return;
        const QColor topLeft = kind == Bevel::Raised ? light : dark;
        const QColor bottomRight = kind == Bevel::Raised ? dark : light;
        for (int i = 0; i < m_bevelWidth; ++i) {
            painter.setPen(topLeft);
            painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
            painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
            painter.setPen(bottomRight);
            painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
            r.adjust(1, 1, -1, -1);
        }
    };
    bevel(m_outer);
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    bevel(m_inner);
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r, Qt::AlignCenter, m_caption);
    }
}

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_modalResult != 0) {
            if (TForm *form = formOf(this))
                form->SetModalResult(m_modalResult);
        }
    });
    // Which button is active follows the focus anywhere in the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) { update(); });
}

bool TButton::isActiveButton() const
{
    const QWidget *focused = QApplication::focusWidget();
    if (focused == this)
        return true;
    if (!isDefaultButton())
        return false;
    const bool focusOnButton = focused && window()->isAncestorOf(focused) && qobject_cast<const QPushButton *>(focused);
    return !focusOnButton;
}

void TButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
    if (isActiveButton())
        option.features |= QStyleOptionButton::DefaultButton;
    painter.drawControl(QStyle::CE_PushButton, option);
}

TBitBtn::TBitBtn(QWidget *parent) : TButton(parent) { }

void TBitBtn::setKindOk()
{
    setText(QStringLiteral("OK"));
    setModalResult(1);
    setDefaultButton(true);
    setGlyph(QPixmap(QStringLiteral(":/pictures/okglyph.png")));
}

TBitBtn::Placement TBitBtn::place(QSize button, QSize glyph, QSize caption, int margin, int spacing, bool down)
{
    // Everything is laid out in the button less one pixel on every side.
    const QRect area(1, 1, button.width() - 2, button.height() - 2);
    Placement result;
    const int glyphTop = area.top() + (area.height() - glyph.height() + 1) / 2;
    const int captionTop = area.top() + (area.height() - caption.height() + 1) / 2;
    int glyphLeft;
    int gap;
    if (margin < 0) {
        gap = spacing < 0 ? 0 : spacing;
        const int total = glyph.width() + gap + caption.width();
        glyphLeft = area.left() + (area.width() - total + 1) / 2;
        if (spacing < 0) {
            gap = (area.width() - glyph.width() - caption.width()) / 3;
            glyphLeft = area.left() + gap;
        }
    } else {
        glyphLeft = area.left() + margin;
        gap = spacing < 0 ? ((area.width() - margin - glyph.width()) - caption.width()) / 2 : spacing;
    }
    const int shift = down ? 1 : 0;
    result.glyph = QRect(QPoint(glyphLeft + shift, glyphTop + shift), glyph);
    result.caption = QRect(QPoint(glyphLeft + glyph.width() + gap + shift, captionTop + shift), caption);
    return result;
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
    const bool active = isActiveButton();
    if (active)
        option.features |= QStyleOptionButton::DefaultButton;
    // The focus rectangle is drawn below at its own place.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QSize glyphSize = m_glyph.isNull() ? QSize(0, 0) : QSize(m_glyph.height(), m_glyph.height());
    const QFontMetrics metrics = fontMetrics();
    const QSize captionSize(metrics.horizontalAdvance(text()), metrics.height());
    const Placement at = place(size(), glyphSize, captionSize, m_margin, m_spacing, isDown());
    if (!m_glyph.isNull()) {
        const int frame = isEnabled() ? 0 : 1;
        painter.drawPixmap(at.glyph.topLeft(), m_glyph, QRect(frame * glyphSize.width(), 0, glyphSize.width(), glyphSize.height()));
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(at.caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    if (active) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
