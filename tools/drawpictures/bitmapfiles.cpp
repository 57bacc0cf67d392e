/*
 * Turns indexed pictures into bitmap and icon files byte by byte. Each writer checks its
 * arguments, works out the sizes and offsets that its headers must state, appends headers, palette
 * and pixel rows to one LittleEndianBuffer, and hands the finished bytes to save. The sizes are
 * computed before the rows are packed, so rowBytes and the padding in the buffer must agree. Both
 * writers share infoHeader and colourBits; the icon adds a directory in front and a one-bit mask
 * behind.
 */
#include "bitmapfiles.h"

#include "palette.h"

#include <QFile>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

class LittleEndianBuffer
{
public:
    void u8(std::uint32_t value) { m_bytes.push_back(char(value & 0xff)); }
    void u16(std::uint32_t value)
    {
        // The masking in u8 drops the higher bits, so 0x1234 goes out as 0x34, 0x12.
        u8(value);
        u8(value >> 8);
    }
    void u32(std::uint32_t value)
    {
        u16(value & 0xffff);
        u16(value >> 16);
    }
    void paletteEntry(QRgb colour)
    {
        // Palette entries are stored blue first, with a fourth byte that stays zero.
        u8(std::uint32_t(qBlue(colour)));
        u8(std::uint32_t(qGreen(colour)));
        u8(std::uint32_t(qRed(colour)));
        u8(0);
    }
    // Rows are padded to four bytes counted from the row's own start, not from the file's.
    void padRowStartedAt(qsizetype rowStart)
    {
        while ((m_bytes.size() - rowStart) % 4 != 0)
            u8(0);
    }
    qsizetype size() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

std::uint32_t rowBytes(int width, int bitsPerPixel)
{
    // Rounds the row's bits up to whole 32-bit words: 13 pixels of 4 bits are 52 bits, (52 + 31) /
    // 32 = 2 words, so 8 bytes.
    return std::uint32_t(((width * bitsPerPixel + 31) / 32) * 4);
}

void infoHeader(LittleEndianBuffer &out, int width, int storedHeight, int bitsPerPixel, std::uint32_t imageBytes,
                std::uint32_t coloursUsed)
{
    out.u32(40);
    out.u32(std::uint32_t(width));
    // A positive height tells readers that the bottom row comes first, which is the order
    // colourBits writes.
    out.u32(std::uint32_t(storedHeight));
    out.u16(1);
    out.u16(std::uint32_t(bitsPerPixel));
    out.u32(0); // no compression
    out.u32(imageBytes);
    out.u32(0); // no preferred resolution
    out.u32(0);
    out.u32(coloursUsed);
    out.u32(0);
}

// Packs the pixels bottom row first, as both formats store them.
void colourBits(LittleEndianBuffer &out, const IndexedImage &image, int bitsPerPixel)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        // The headers and palette before a 4-bit bitmap's rows take 118 bytes, which is no
        // multiple of four, so the padding must be measured from here.
        const qsizetype rowStart = out.size();
        if (bitsPerPixel == 8) {
            for (int x = 0; x < image.width(); ++x)
                out.u8(image.at(x, y));
        } else {
            for (int x = 0; x < image.width(); x += 2) {
                const std::uint32_t high = image.at(x, y);
                // With an odd width the last byte has only one pixel, in its high half; the low
                // half is zero.
                const std::uint32_t low = x + 1 < image.width() ? image.at(x + 1, y) : 0;
                out.u8((high << 4) | low);
            }
        }
        out.padRowStartedAt(rowStart);
    }
}

void save(const QString &path, const QByteArray &bytes)
{
    // Both writers come here last, so an argument they reject leaves an existing file as it was.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

void writeBmp(const QString &path, const IndexedImage &image, int bitsPerPixel, const std::vector<QRgb> &palette)
{
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        throw std::invalid_argument("only 4- and 8-bit bitmaps are written");
    const std::size_t colours = std::size_t(1) << bitsPerPixel;
    if (palette.size() != colours)
        throw std::invalid_argument("a " + std::to_string(bitsPerPixel) + "-bit bitmap needs " + std::to_string(colours)
                                    + " palette entries");
    for (std::uint8_t index : image.pixels())
        if (index >= colours)
            throw std::invalid_argument("pixel index beyond the palette");

    const std::uint32_t imageBytes = rowBytes(image.width(), bitsPerPixel) * std::uint32_t(image.height());
    // File header, info header and four bytes a palette entry: 118 for 4 bits, 1078 for 8.
    const std::uint32_t bitsOffset = 14 + 40 + std::uint32_t(colours) * 4;

    LittleEndianBuffer out;
    out.u8('B');
    out.u8('M');
    out.u32(bitsOffset + imageBytes);
    out.u32(0);
    out.u32(bitsOffset);
    infoHeader(out, image.width(), image.height(), bitsPerPixel, imageBytes, std::uint32_t(colours));
    for (QRgb colour : palette)
        out.paletteEntry(colour);
    colourBits(out, image, bitsPerPixel);
    save(path, out.bytes());
}

void writeIco(const QString &path, const IndexedImage &image, const std::vector<bool> &transparent)
{
    // The directory has one byte for each side, and u8 would silently cut a larger number down.
    if (image.width() > 255 || image.height() > 255)
        throw std::invalid_argument("icon too large for its directory entry");
    if (transparent.size() != image.pixels().size())
        throw std::invalid_argument("the mask must have one entry a pixel");

    IndexedImage colours = image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (transparent[std::size_t(y * image.width() + x)])
                colours.set(x, y, StandardColour::Black);

    const std::uint32_t xorBytes = rowBytes(image.width(), 4) * std::uint32_t(image.height());
    const std::uint32_t andBytes = rowBytes(image.width(), 1) * std::uint32_t(image.height());
    const std::uint32_t resourceBytes = 40 + 16 * 4 + xorBytes + andBytes;

    LittleEndianBuffer out;
    out.u16(0); // reserved
    out.u16(1); // icon, not cursor
    out.u16(1); // one image
    out.u8(std::uint32_t(image.width()));
    out.u8(std::uint32_t(image.height()));
    out.u8(16); // colours in the palette
    out.u8(0);
    out.u16(1); // planes
    out.u16(4); // bits per pixel
    out.u32(resourceBytes);
    out.u32(6 + 16);

    // The icon's info header counts the colour bits and the mask together, hence twice the height.
    infoHeader(out, image.width(), image.height() * 2, 4, xorBytes + andBytes, 0);
    for (QRgb colour : standardPalette())
        out.paletteEntry(colour);
    colourBits(out, colours, 4);
    // The mask is packed with the leftmost pixel in the highest bit. A row 10 wide gives one full
    // byte, then a byte with pixels 8 and 9 in bits 7 and 6, then two bytes of padding.
    for (int y = image.height() - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        std::uint32_t byte = 0;
        int bit = 7;
        for (int x = 0; x < image.width(); ++x) {
            if (transparent[std::size_t(y * image.width() + x)])
                byte |= 1u << bit;
            if (--bit < 0) {
                out.u8(byte);
                byte = 0;
                bit = 7;
            }
        }
        if (bit != 7)
            out.u8(byte);
        out.padRowStartedAt(rowStart);
    }
    save(path, out.bytes());
}
