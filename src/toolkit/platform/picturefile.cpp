/*
 * Decodes palette icons from their raw bytes and loads other pictures through Qt.
 * loadPictureFile() goes by the ending of the file's name; for an icon it hands the whole content
 * to readPaletteIcon(), which checks the header fields and the extent of the data before it makes
 * an image. Whatever the chosen way cannot read comes back as a null image and gets a last try
 * with QImage's own loading.
 */
#include "platform/picturefile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QString>

namespace {

// Little-endian fields of the file; a field that would run past the end reads as 0.
class Fields
{
public:
    explicit Fields(const QByteArray &bytes) : m_bytes(bytes) { }
    quint32 u8(qsizetype at) const { return at >= 0 && at < m_bytes.size() ? uchar(m_bytes[at]) : 0u; }
    quint32 u16(qsizetype at) const { return u8(at) | (u8(at + 1) << 8); }
    quint32 u32(qsizetype at) const { return u16(at) | (u16(at + 2) << 16); }
    qint32 s32(qsizetype at) const { return qint32(u32(at)); }
    bool holds(qsizetype at, qsizetype length) const
    {
        // The start is checked before the subtraction, so the remainder is never negative, and no
        // sum is formed that could overflow.
        return at >= 0 && length >= 0 && at <= m_bytes.size() && length <= m_bytes.size() - at;
    }

private:
    // Only a reference: the bytes must outlive this object.
    const QByteArray &m_bytes;
};

// Bytes of one stored row: rows are padded to whole 32-bit words.
qsizetype rowBytes(int width, int bitsPerPixel)
{
    // For example, 33 pixels at 1 bit give (33 + 31) / 32 = 2 words, 8 bytes.
    return (qsizetype(width) * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

QImage readPaletteIcon(const QByteArray &file)
{
    const Fields in(file);
    // The directory: reserved 0, type 1 (an icon), the number of images, then one entry each.
    if (!in.holds(0, 6 + 16) || in.u16(0) != 0 || in.u16(2) != 1 || in.u16(4) == 0)
        return {};
    // The last field of the first directory entry is the image's offset in the file.
    const qsizetype header = qsizetype(in.u32(6 + 12));
    // The image: a 40-byte bitmap header whose height counts the colour rows and the mask.
    if (!in.holds(header, 40) || in.u32(header) != 40)
        return {};
    const int width = in.s32(header + 4);
    const int storedHeight = in.s32(header + 8);
    const int bitsPerPixel = int(in.u16(header + 14));
    const quint32 compression = in.u32(header + 16);
    quint32 colours = in.u32(header + 32);
    // These limits also keep the sizes computed below small.
    if (width <= 0 || width > 256 || storedHeight <= 0 || storedHeight > 512 || storedHeight % 2 != 0
        || compression != 0 || (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8))
        return {};
    // A stored height of 64 means 32 colour rows followed by 32 mask rows.
    const int height = storedHeight / 2;
    // Zero stands for the full palette of the depth, 16 colours at 4 bits.
    if (colours == 0)
        colours = 1u << bitsPerPixel;
    if (colours > (1u << bitsPerPixel))
        return {};
    const qsizetype paletteAt = header + 40;
    const qsizetype colourAt = paletteAt + 4 * qsizetype(colours);
    const qsizetype colourStride = rowBytes(width, bitsPerPixel);
    const qsizetype maskAt = colourAt + colourStride * height;
    const qsizetype maskStride = rowBytes(width, 1);
    // The mask comes last, so this one check covers the palette and the colour rows before it too.
    if (!in.holds(maskAt, maskStride * height))
        return {};

    QList<QRgb> palette;
    palette.reserve(qsizetype(colours));
    for (quint32 i = 0; i < colours; ++i) {
        const qsizetype at = paletteAt + 4 * qsizetype(i);
        // Entries are stored blue, green, red and an unused byte.
        palette.append(qRgb(int(in.u8(at + 2)), int(in.u8(at + 1)), int(in.u8(at))));
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const quint32 indexMask = (1u << bitsPerPixel) - 1;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom up.
        const qsizetype colourRow = colourAt + qsizetype(height - 1 - y) * colourStride;
        const qsizetype maskRow = maskAt + qsizetype(height - 1 - y) * maskStride;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitsPerPixel;
            // The leftmost pixel is in the highest bits: at 4 bits, pixel 3 starts at bit 12, so
            // byte 1 is shifted by 0 and its low half is the index.
            const quint32 index = (in.u8(colourRow + bit / 8) >> (8 - bitsPerPixel - bit % 8)) & indexMask;
            const bool clear = (in.u8(maskRow + x / 8) >> (7 - x % 8)) & 1;
            // A set mask bit makes the pixel transparent; an index past a shortened palette gives
            // black.
            line[x] = clear ? 0u : (index < quint32(palette.size()) ? palette.at(qsizetype(index)) : qRgb(0, 0, 0));
        }
    }
    return image;
}

QImage loadPictureFile(const QString &path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "ico") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QImage icon = readPaletteIcon(file.readAll());
        if (!icon.isNull())
            return icon;
    } else {
        QImageReader reader(path, format);
        // Keeps the reader to the format named by the ending.
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            return picture;
    }
    // Also reached by icons that readPaletteIcon() turns down and by files whose ending does not
    // fit their content.
    return QImage(path);
}
