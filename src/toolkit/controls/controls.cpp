#include "controls/controls.h"

#include "controls/controlhost.h"
#include "platform/fonts.h"
#include "platform/picturefile.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#if TABLI_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// One edge of a 3D frame. The top and left lines, in the top-left colour, stop one pixel short
// of the far corners: the top-right and bottom-left corner pixels belong to the bottom and
// right lines, in the bottom-right colour.
void drawEdge(QPainter &painter, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void drawOutline(QPainter &painter, const QRect &r, const QColor &color)
{
    drawEdge(painter, r, color, color);
}

// The face and frame of a push button. The active button is ringed by a line in the window
// frame colour; a button held down shows one shadow line inside in place of its raised edges.
void drawButtonFrame(QPainter &painter, const QRect &bounds, const QPalette &palette, bool active, bool down)
{
    QRect r = bounds;
    painter.fillRect(r, palette.color(QPalette::Button));
    if (active) {
        drawOutline(painter, r, palette.color(QPalette::Shadow));
        r.adjust(1, 1, -1, -1);
    }
    if (down) {
        drawOutline(painter, r, palette.color(QPalette::Dark));
        return;
    }
    drawEdge(painter, r, palette.color(QPalette::Light), palette.color(QPalette::Shadow));
    r.adjust(1, 1, -1, -1);
    drawEdge(painter, r, palette.color(QPalette::Midlight), palette.color(QPalette::Dark));
}

// The dotted focus rectangle: every other pixel of its outline inverted, so that it shows on
// any background.
void drawFocusRect(QPainter &painter, const QRect &r)
{
    QList<QPoint> dots;
    auto dot = [&dots](int x, int y) {
        if ((x + y) % 2 == 0)
            dots.append(QPoint(x, y));
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        if (r.bottom() > r.top())
            dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() > r.left())
            dot(r.right(), y);
    }
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.drawPoints(dots.constData(), static_cast<int>(dots.size()));
    painter.restore();
}

// Whether the key of a release is still held down. X reports a key that repeats as releases
// and presses, and Qt tells those from a real release only by a press that has already
// arrived, which on a loaded machine it may not have: the keyboard itself is asked.
bool keyStillDown(const QKeyEvent *event)
{
#if TABLI_HAVE_XCB
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const quint32 keycode = event->nativeScanCode();
    if (!x11 || keycode == 0 || keycode > 255)
        return false;
    xcb_connection_t *connection = x11->connection();
    xcb_query_keymap_reply_t *reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return false;
    const bool down = reply->keys[keycode / 8] & (1u << (keycode % 8));
    free(reply);
    return down;
#else
    Q_UNUSED(event);
    return false;
#endif
}

// Where the focus rectangle of a push button goes: inside the frame, the raised edges and
// a pixel of face.
QRect focusRectOf(const QWidget *button)
{
    return button->rect().adjusted(4, 4, -4, -4);
}

} // namespace

TImage::TImage(QWidget *parent) : QWidget(parent) { }

void TImage::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        setPicture(m_picture);
}

void TImage::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    if (m_autoSize && !picture.isNull()) {
        // The control takes the picture's size and keeps its top-left corner.
        const QRect bounds(geometry().topLeft(), picture.size());
        setGeometry(bounds);
        if (ControlHost *host = hostOf(this))
            host->storeControlBounds(this, bounds);
    }
    update();
    // A screen reader describes a picture by what it shows. Qt would describe the control to
    // hand the notice on even when no reader listens.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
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

QStringList TLabel::lines() const
{
    if (!m_wordWrap)
        return {m_caption};
    return fonts::wrapLines(fonts::Face(font()), m_caption, width());
}

void TLabel::paintEvent(QPaintEvent *)
{
    // Lines run from the top-left corner down; what does not fit is cut off at the edges.
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const fonts::Face face(font());
    int y = 0;
    for (const QString &line : lines()) {
        if (y >= height())
            break;
        face.draw(painter, QPoint(0, y), line);
        y += face.height();
    }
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
        if (kind == Bevel::bvNone)
            return;
        const QColor topLeft = kind == Bevel::bvRaised ? light : dark;
        const QColor bottomRight = kind == Bevel::bvRaised ? dark : light;
        for (int i = 0; i < m_bevelWidth; ++i) {
            drawEdge(painter, r, topLeft, bottomRight);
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
        if (m_modalResult != mrNone) {
            if (ControlHost *host = hostOf(this))
                host->setModalResult(m_modalResult);
        }
    });
    // Which button is active follows the focus anywhere in the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) { update(); });
}

bool TButton::isActiveButton() const
{
    // The window's focus control counts even while another program is active: a window keeps
    // its active button when it is in the background.
    const QWidget *focused = window()->focusWidget();
    if (focused == this)
        return true;
    if (!isDefaultButton())
        return false;
    return !(focused && qobject_cast<const QPushButton *>(focused));
}

void TButton::keyReleaseEvent(QKeyEvent *event)
{
    // Space presses the button when it is let go, not while it repeats.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown() && keyStillDown(event)) {
        event->accept();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void TButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = isActiveButton();
    drawButtonFrame(painter, rect(), palette(), active, isDown());
    // The caption is centred, and follows the button down by a pixel while it is held.
    const fonts::Face face(font());
    const int shift = isDown() ? 1 : 0;
    const QPoint at((width() - face.width(text())) / 2 + shift, (height() - face.height()) / 2 + shift);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    face.draw(painter, at, text());
    if (hasFocus())
        drawFocusRect(painter, focusRectOf(this));
}

TBitBtn::TBitBtn(QWidget *parent) : TButton(parent) { }

void TBitBtn::setKindOk()
{
    setText(QStringLiteral("OK"));
    setModalResult(mrOk);
    setDefaultButton(true);
    setGlyph(QPixmap::fromImage(loadPictureFile(QStringLiteral(":/pictures/okglyph.png"))));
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

TBitBtn::Placement TBitBtn::placement() const
{
    // The glyph strip holds square images side by side.
    const QSize glyphSize = m_glyph.isNull() ? QSize(0, 0) : QSize(m_glyph.height(), m_glyph.height());
    const fonts::Face face(font());
    const QSize captionSize(face.width(text()), face.height());
    return place(size(), glyphSize, captionSize, m_margin, m_spacing, isDown());
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = isActiveButton();
    drawButtonFrame(painter, rect(), palette(), active, isDown());
    const Placement at = placement();
    if (!m_glyph.isNull()) {
        // The second image of the strip is the greyed one, for a disabled button.
        const int image = isEnabled() ? 0 : 1;
        const int side = m_glyph.height();
        painter.drawPixmap(at.glyph.topLeft(), m_glyph, QRect(image * side, 0, side, side));
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    fonts::Face(font()).draw(painter, at.caption.topLeft(), text());
    // The picture button marks itself as the active one with its focus rectangle too, also
    // while the focus is on a control that is no button.
    if (active)
        drawFocusRect(painter, focusRectOf(this));
}
