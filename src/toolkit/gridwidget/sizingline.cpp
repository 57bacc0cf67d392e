#include "gridwidget/sizingline.h"

#include "platform/picturefile.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPen>

SizingLine::SizingLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void SizingLine::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SizingLine::place(const QRect &line)
{
    if (line.isEmpty()) {
        hide();
        return;
    }
    Q_ASSERT(line.width() == 1 || line.height() == 1);
    setGeometry(line);
    raise();
    show();
}

// The parent draws first; this line's dots then flip the bits of what it drew. Whenever the
// line moves or goes, the parent redraws the pixels it covered, so the dots never pile up.
void SizingLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(m_color, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    // Drawn through pixel centres, so that each dot covers exactly one pixel.
    if (width() == 1)
        painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    else
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

QCursor cursorFromPicture(const QString &path, QPoint hotSpot, Qt::CursorShape fallback)
{
    const QImage picture = loadPictureFile(path).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return QCursor(fallback);
    // In a cursor's bitmap a set bit is black, in its mask a set bit is opaque; a clear bit in
    // both is transparent and a clear bit under a set mask bit is white.
    QImage bits(picture.size(), QImage::Format_MonoLSB);
    bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    QImage mask = bits;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const bool opaque = qAlpha(pixel) >= 128;
            mask.setPixel(x, y, opaque ? 1 : 0);
            bits.setPixel(x, y, opaque && qGray(pixel) < 128 ? 1 : 0);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotSpot.x(), hotSpot.y());
}

const QCursor *SizingCursors::cursor(SizingKind kind) const
{
    switch (kind) {
    case SizingKind::Column:
        if (!m_column)
            m_column = cursorFromPicture(QStringLiteral(":/pictures/hsplit.png"), columnHotSpot, Qt::SplitHCursor);
        return &*m_column;
    case SizingKind::Row:
        if (!m_row)
            m_row = cursorFromPicture(QStringLiteral(":/pictures/vsplit.png"), rowHotSpot, Qt::SplitVCursor);
        return &*m_row;
    case SizingKind::None:
        break;
    }
    return nullptr;
}
