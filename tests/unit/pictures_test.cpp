// Checks the committed pictures against the layout they must have: sizes, bit depths and
// palettes read straight from the file headers, the tool bar's edges and buttons pixel by
// pixel, and the shapes of the icon, the OK glyph and the two sizing cursors.

#include <QFile>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

QString resourcePath(const char *name)
{
    return QStringLiteral(TABLI_RESOURCES_DIR "/") + QLatin1String(name);
}

// A missing file and an empty one both give an empty array, and the callers report them as one
// case.
QByteArray readResource(const char *name)
{
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads little-endian fields and remembers whether any read ran past the end.
class Reader
{
public:
    // Only a reference is kept, so the byte array must outlive the reader; a temporary would leave
    // it dangling.
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) { }
    // A read outside the data yields 0 and sets a flag that is never cleared. Parsing can
    // therefore run on without a check at each field, and the caller asks truncated() once at the
    // end.
    std::uint32_t u8(qsizetype at)
    {
        if (at < 0 || at >= m_bytes.size()) {
            m_truncated = true;
            return 0;
        }
        // The cast to an unsigned byte comes first, as a plain char may be signed and 0xff would
        // otherwise widen to 0xffffffff.
        return std::uint8_t(m_bytes[at]);
    }
    std::uint32_t u16(qsizetype at) { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t u32(qsizetype at) { return u16(at) | (u16(at + 2) << 16); }
    // Needed for the height, which may be negative: stored bytes ff ff ff ff give -1.
    std::int32_t s32(qsizetype at) { return std::int32_t(u32(at)); }
    bool truncated() const { return m_truncated; }

private:
    const QByteArray &m_bytes;
    bool m_truncated = false;
};

// A device-independent bitmap as stored after its file or icon header.
struct Dib
{
    int width = 0;
    // As the header has it. In an icon this counts the colour rows and the mask rows, so a
    // 32-pixel icon has 64 here.
    int storedHeight = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    // Zero stands for the full palette of the bit depth.
    std::uint32_t coloursUsed = 0;
    std::vector<QRgb> palette;
    // Counted from the start of the whole file, not from the bitmap header.
    qsizetype bitsOffset = 0;
};

// Gives nothing for a header of another size or for a picture without a palette. Reads past the
// end do not stop it, so callers that care must ask the reader whether it was truncated.
std::optional<Dib> readDib(Reader &in, qsizetype headerAt)
{
    if (in.u32(headerAt) != 40)
        return std::nullopt;
    Dib dib;
    dib.width = in.s32(headerAt + 4);
    dib.storedHeight = in.s32(headerAt + 8);
    dib.planes = int(in.u16(headerAt + 12));
    dib.bitsPerPixel = int(in.u16(headerAt + 14));
    dib.compression = in.u32(headerAt + 16);
    dib.coloursUsed = in.u32(headerAt + 32);
    // Deeper pictures hold colours rather than indices, and the shift below must stay small.
    if (dib.bitsPerPixel > 8)
        return std::nullopt;
    // With the field at 0, 4 bits a pixel mean 16 entries and 8 bits mean 256.
    const std::uint32_t entries = dib.coloursUsed != 0 ? dib.coloursUsed : 1u << dib.bitsPerPixel;
    const qsizetype paletteAt = headerAt + 40;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const qsizetype at = paletteAt + qsizetype(i) * 4;
        // The file stores blue, green, red and an unused byte, so the offsets run backwards for
        // qRgb.
        dib.palette.push_back(qRgb(int(in.u8(at + 2)), int(in.u8(at + 1)), int(in.u8(at))));
    }
    // The pixels are taken to follow the palette directly. For a 16-colour bitmap file that is 14
    // + 40 + 16 * 4 = 118.
    dib.bitsOffset = paletteAt + qsizetype(entries) * 4;
    return dib;
}

// Rows are padded to a multiple of 4 bytes: 645 pixels of 4 bits are 2580 bits, which round up to
// 81 words or 324 bytes.
qsizetype rowBytes(int width, int bitsPerPixel)
{
    return ((qsizetype(width) * bitsPerPixel + 31) / 32) * 4;
}

// Palette index of a pixel, with y counted from the top as on screen.
int indexAt(Reader &in, const Dib &dib, int height, int x, int y)
{
    // Rows are stored bottom-up, so in a picture 29 high the top row is stored row 28. The height
    // is a parameter because an icon's stored height is twice the visible one.
    const qsizetype row = dib.bitsOffset + qsizetype(height - 1 - y) * rowBytes(dib.width, dib.bitsPerPixel);
    if (dib.bitsPerPixel == 8)
        return int(in.u8(row + x));
    // Two pixels share a byte, the left one in the high half: x = 5 is the low half of byte 2. Any
    // depth other than 8 is read this way.
    const std::uint32_t byte = in.u8(row + x / 2);
    return int(x % 2 == 0 ? byte >> 4 : byte & 0x0f);
}

// A 4- or 8-bit bitmap file, decoded into palette indices.
struct IndexedBitmap
{
    Dib dib;
    int height = 0;
    // One entry per pixel, row after row from the top. It is filled only once all the header
    // checks in readBitmap have passed.
    std::vector<int> indices;
    // Empty when the file was read well. Tests must look at it before calling at(), which would
    // otherwise index an empty vector.
    QString problem;

    // The coordinates are not checked. In a bar 645 wide, pixel 3,2 is entry 2 * 645 + 3 = 1293.
    int at(int x, int y) const { return indices[std::size_t(y * dib.width + x)]; }
};

// Each check relies on the ones before it, and the first that fails leaves its message in the
// result and ends the reading. The pixels are decoded last, when the sizes are known to agree with
// the file's length.
IndexedBitmap readBitmap(const char *name)
{
    IndexedBitmap bitmap;
    const QByteArray bytes = readResource(name);
    if (bytes.isEmpty()) {
        bitmap.problem = QStringLiteral("%1 is missing or empty").arg(resourcePath(name));
        return bitmap;
    }
    Reader in(bytes);
    if (in.u8(0) != 'B' || in.u8(1) != 'M') {
        bitmap.problem = QStringLiteral("no BM signature");
        return bitmap;
    }
    // The size recorded in the header must be exact, so a file cut short or with bytes appended is
    // turned down here.
    if (in.u32(2) != std::uint32_t(bytes.size())) {
        bitmap.problem = QStringLiteral("file size field %1, file has %2 bytes").arg(in.u32(2)).arg(bytes.size());
        return bitmap;
    }
    // The info header follows the 14-byte file header.
    const auto dib = readDib(in, 14);
    if (!dib) {
        bitmap.problem = QStringLiteral("not a 40-byte info header with a palette");
        return bitmap;
    }
    bitmap.dib = *dib;
    // The header's own pixel offset must agree with the place worked out from the palette, because
    // indexAt uses the latter.
    if (qsizetype(in.u32(10)) != bitmap.dib.bitsOffset) {
        bitmap.problem = QStringLiteral("pixel data at %1, but the palette ends at %2")
                             .arg(in.u32(10))
                             .arg(bitmap.dib.bitsOffset);
        return bitmap;
    }
    // A negative height would mean rows stored top-down; the classic format stores them bottom-up.
    bitmap.height = bitmap.dib.storedHeight;
    // This comes before the size is computed, as a negative width or height would make that sum
    // meaningless.
    if (bitmap.height <= 0 || bitmap.dib.width <= 0) {
        bitmap.problem = QStringLiteral("unexpected dimensions %1 x %2").arg(bitmap.dib.width).arg(bitmap.height);
        return bitmap;
    }
    const qsizetype expected = bitmap.dib.bitsOffset
        + rowBytes(bitmap.dib.width, bitmap.dib.bitsPerPixel) * bitmap.height;
    // The match must be exact. The tool bar, with 29 rows of 324 bytes after 118 bytes of headers
    // and palette, comes to 9514.
    if (expected != bytes.size()) {
        bitmap.problem = QStringLiteral("file has %1 bytes, header implies %2").arg(bytes.size()).arg(expected);
        return bitmap;
    }
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.dib.width; ++x)
            bitmap.indices.push_back(indexAt(in, bitmap.dib, bitmap.height, x, y));
    if (in.truncated())
        bitmap.problem = QStringLiteral("file ends early");
    return bitmap;
}

// The values are palette indices and must keep the order of kStandardPalette, since pixels are
// compared with them directly and colourName looks names up by the same number. Light grey is 7
// and dark grey 8.
enum Colour : int {
    Black = 0,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    LightGrey,
    DarkGrey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White,
};

struct PaletteEntry
{
    const char *name;
    QRgb rgb;
};

// The order matters as much as the colours: standardPaletteMismatch compares entry by entry, so a
// file with the same colours in another order fails.
const std::array<PaletteEntry, 16> kStandardPalette = {{
    {"black", qRgb(0, 0, 0)},
    {"maroon", qRgb(128, 0, 0)},
    {"green", qRgb(0, 128, 0)},
    {"olive", qRgb(128, 128, 0)},
    {"navy", qRgb(0, 0, 128)},
    {"purple", qRgb(128, 0, 128)},
    {"teal", qRgb(0, 128, 128)},
    {"light grey", qRgb(192, 192, 192)},
    {"dark grey", qRgb(128, 128, 128)},
    {"red", qRgb(255, 0, 0)},
    {"lime", qRgb(0, 255, 0)},
    {"yellow", qRgb(255, 255, 0)},
    {"blue", qRgb(0, 0, 255)},
    {"fuchsia", qRgb(255, 0, 255)},
    {"aqua", qRgb(0, 255, 255)},
    {"white", qRgb(255, 255, 255)},
}};

// An index beyond the sixteen named colours is shown as a number, so a failure message can be
// built for any pixel value.
QString colourName(int index)
{
    if (index >= 0 && index < int(kStandardPalette.size()))
        return QLatin1String(kStandardPalette[std::size_t(index)].name);
    return QStringLiteral("index %1").arg(index);
}

// Alpha is left out; messages that need it add it themselves.
QString rgbText(QRgb c)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Returns a description of the first mismatch against the standard palette, or nothing.
QString standardPaletteMismatch(const std::vector<QRgb> &palette)
{
    // With the sizes known to be equal, the loop can index both palettes by the same counter.
    if (palette.size() != kStandardPalette.size())
        return QStringLiteral("palette has %1 entries, not 16").arg(palette.size());
    for (std::size_t i = 0; i < kStandardPalette.size(); ++i)
        if (palette[i] != kStandardPalette[i].rgb)
            return QStringLiteral("entry %1 should be %2 (%3) but is %4")
                .arg(i)
                .arg(QLatin1String(kStandardPalette[i].name), rgbText(kStandardPalette[i].rgb), rgbText(palette[i]));
    return {};
}

// Tool-bar geometry.
constexpr int kBarWidth = 645;
constexpr int kBarHeight = 29;
constexpr int kButtonTop = 4;
// The last row is part of the button, so it is 22 rows high, from 4 to 25.
constexpr int kButtonBottom = 25;
// Buttons of one group touch: the first covers columns 7 to 30 and the next begins at 31.
constexpr int kButtonWidth = 24;

struct Button
{
    const char *name;
    // The leftmost column; the rightmost is left + kButtonWidth - 1.
    int left;
    bool pressed;
};

// The names become the names of the test rows. With kGaps and the zoom box these buttons cover
// columns 1 to 643 without a hole or an overlap, so moving one means changing its neighbours too.
const std::array<Button, 21> kButtons = {{
    {"new", 7, false},
    {"open", 31, false},
    {"save", 55, false},
    {"print", 85, false},
    {"print preview", 109, false},
    {"spelling", 133, false},
    {"cut", 163, false},
    {"copy", 187, false},
    {"paste", 211, false},
    {"format painter", 235, false},
    {"undo", 265, false},
    {"redo", 289, false},
    {"sum", 319, false},
    {"function", 343, false},
    {"sort ascending", 373, false},
    {"sort descending", 397, false},
    {"chart", 427, false},
    {"map", 451, false},
    {"drawing", 475, true},
    {"tip", 589, false},
    {"help", 613, false},
}};

// Runs of background between and around the groups, inclusive x ranges.
struct Gap
{
    const char *name;
    int first;
    int last;
};

// The ranges stop short of columns 0 and 644, which hold the bar's own light and dark edges. For
// example, "save" ends at 55 + 23 = 78 and the next gap starts at 79.
const std::array<Gap, 10> kGaps = {{
    {"left of the file group", 1, 6},
    {"file | print", 79, 84},
    {"print | edit", 157, 162},
    {"edit | undo", 259, 264},
    {"undo | formulas", 313, 318},
    {"formulas | sorting", 367, 372},
    {"sorting | charts", 421, 426},
    {"charts | zoom", 499, 504},
    {"zoom | help", 583, 588},
    {"right of the help group", 637, 643},
}};

// All four are inclusive, which makes the box 78 columns by 21 rows. It starts one row below the
// top of the buttons and ends on the same row as they do.
constexpr int kZoomLeft = 505, kZoomRight = 582, kZoomTop = 5, kZoomBottom = 25;

// Checks one straight run of pixels and names the first wrong one.
struct Run
{
    const char *what;
    // Both corners are inclusive, so an edge has x0 equal to x1 or y0 equal to y1, while a wider
    // run covers a whole rectangle.
    int x0, y0, x1, y1;
    int colour;
};

// An empty result means that every pixel matched. A run whose end lies before its start contains
// no pixels and so also counts as a match; keep the corners in order.
QString runMismatch(const IndexedBitmap &bar, const Run &run)
{
    for (int y = run.y0; y <= run.y1; ++y)
        for (int x = run.x0; x <= run.x1; ++x)
            if (bar.at(x, y) != run.colour)
                return QStringLiteral("%1: pixel %2,%3 is %4, expected %5")
                    .arg(QLatin1String(run.what))
                    .arg(x)
                    .arg(y)
                    .arg(colourName(bar.at(x, y)), colourName(run.colour));
    return {};
}

bool isOpaque(QRgb c)
{
    return qAlpha(c) == 255;
}
// Not the opposite of isOpaque: a pixel with alpha 128 is neither, which is how the glyph and
// cursor tests find half-transparent pixels.
bool isTransparent(QRgb c)
{
    return qAlpha(c) == 0;
}
// Green must be fairly bright and lead both other channels by more than 48. So 0,128,0 counts, but
// 100,140,60 does not, since 140 is not above 148. Pixels that are not opaque never count.
bool isGreen(QRgb c)
{
    return isOpaque(c) && qGreen(c) >= 96 && qGreen(c) > qRed(c) + 48 && qGreen(c) > qBlue(c) + 48;
}

} // namespace

// The tool bar tests share one decoded picture in m_bar, and each calls loadBar first, so any of
// them can be run alone. The other tests read their own files. A function ending in _data supplies
// the rows for the test of the same name, which runs once for each row.
class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void toolBarFormat();
    void toolBarEdges();
    void toolBarButtons_data();
    void toolBarButtons();
    void toolBarGaps_data();
    void toolBarGaps();
    void zoomBox();

    void mainIconFormat();
    void desktopIconMatchesMainIcon();

    void hiddenPicture();
    void qtReadsTheBitmaps_data();
    void qtReadsTheBitmaps();
    void okGlyph();

    void cursors_data();
    void cursors();

private:
    IndexedBitmap m_bar;
    void loadBar();
};

void PicturesTest::loadBar()
{
    // A fresh m_bar has neither pixels nor a problem, and reading it sets at least one of them.
    // The file is therefore read once even when it is bad, and each tool bar test then reports the
    // same problem.
    if (m_bar.indices.empty() && m_bar.problem.isEmpty())
        m_bar = readBitmap("toolbar.bmp");
}

void PicturesTest::toolBarFormat()
{
    loadBar();
    // This must precede the field checks, as after a failed read the fields may still hold their
    // zero defaults.
    QVERIFY2(m_bar.problem.isEmpty(), qPrintable(m_bar.problem));
    QCOMPARE(m_bar.dib.width, kBarWidth);
    QCOMPARE(m_bar.height, kBarHeight);
    QCOMPARE(m_bar.dib.planes, 1);
    QCOMPARE(m_bar.dib.bitsPerPixel, 4);
    QCOMPARE(m_bar.dib.compression, 0u);
    const QString mismatch = standardPaletteMismatch(m_bar.dib.palette);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void PicturesTest::toolBarEdges()
{
    loadBar();
    QVERIFY2(m_bar.problem.isEmpty(), qPrintable(m_bar.problem));
    // The corners belong to one edge each: the white top row stops one pixel early, because the
    // top right pixel is part of the dark right column. Both side columns end at row 25, and the
    // grey rows below run the full width.
    const Run runs[] = {
        {"top row", 0, 0, kBarWidth - 2, 0, White},
        {"left column", 0, 0, 0, kButtonBottom, White},
        {"right column", kBarWidth - 1, 0, kBarWidth - 1, kButtonBottom, DarkGrey},
        {"rows 26 to 28", 0, 26, kBarWidth - 1, kBarHeight - 1, LightGrey},
        {"rows 1 to 3 above the buttons", 1, 1, kBarWidth - 2, 3, LightGrey},
    };
    for (const Run &run : runs) {
        const QString mismatch = runMismatch(m_bar, run);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void PicturesTest::toolBarButtons_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("pressed");
    for (const Button &button : kButtons)
        QTest::newRow(button.name) << button.left << button.pressed;
}

void PicturesTest::toolBarButtons()
{
    QFETCH(int, left);
    QFETCH(bool, pressed);
    loadBar();
    QVERIFY2(m_bar.problem.isEmpty(), qPrintable(m_bar.problem));

    const int right = left + kButtonWidth - 1;
    // A pressed button has the light and dark edges of a raised one swapped, so it looks sunken.
    const int light = pressed ? Black : White;
    const int dark = pressed ? White : Black;
    // The dark and light edges meet at two corners, and the bottom and right edges own them. For
    // the button at 7 the top edge covers columns 7 to 29 and the bottom edge 7 to 30.
    std::vector<Run> runs = {
        {"top edge", left, kButtonTop, right - 1, kButtonTop, light},
        {"left edge", left, kButtonTop, left, kButtonBottom - 1, light},
        {"bottom edge", left, kButtonBottom, right, kButtonBottom, dark},
        {"right edge", right, kButtonTop, right, kButtonBottom, dark},
    };
    // The grey shadow lies inside the black edges, which are at the top and left when pressed and
    // at the bottom and right otherwise.
    if (pressed) {
        runs.push_back(
            {"inner shadow below the top edge", left + 1, kButtonTop + 1, right - 1, kButtonTop + 1, DarkGrey});
        runs.push_back(
            {"inner shadow right of the left edge", left + 1, kButtonTop + 1, left + 1, kButtonBottom - 1, DarkGrey});
    } else {
        runs.push_back({"inner shadow above the bottom edge", left + 1, kButtonBottom - 1, right - 1, kButtonBottom - 1,
                        DarkGrey});
        runs.push_back(
            {"inner shadow left of the right edge", right - 1, kButtonTop + 1, right - 1, kButtonBottom - 1, DarkGrey});
    }
    for (const Run &run : runs) {
        const QString mismatch = runMismatch(m_bar, run);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The face inside the edges carries a picture: several colours other than the face's own.
    int picturePixels = 0;
    // Skipping two pixels on each side leaves out both the edge and the shadow, so neither is
    // counted as picture. What remains is 20 columns by 18 rows, or 360 pixels, of which at least
    // 20 must differ from the face.
    for (int y = kButtonTop + 2; y <= kButtonBottom - 2; ++y)
        for (int x = left + 2; x <= right - 2; ++x)
            picturePixels += m_bar.at(x, y) != LightGrey;
    QVERIFY2(picturePixels >= 20,
             qPrintable(QStringLiteral("only %1 pixels of picture on the face").arg(picturePixels)));
}

void PicturesTest::toolBarGaps_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    for (const Gap &gap : kGaps)
        QTest::newRow(gap.name) << gap.first << gap.last;
}

void PicturesTest::toolBarGaps()
{
    QFETCH(int, first);
    QFETCH(int, last);
    loadBar();
    QVERIFY2(m_bar.problem.isEmpty(), qPrintable(m_bar.problem));
    // Row 0 is left out because it is the bar's white top edge; below it a gap is plain grey down
    // to the last row.
    const QString mismatch = runMismatch(m_bar, {"gap", first, 1, last, kBarHeight - 1, LightGrey});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void PicturesTest::zoomBox()
{
    loadBar();
    QVERIFY2(m_bar.problem.isEmpty(), qPrintable(m_bar.problem));
    // Two nested frames make the box look sunken: dark lines at the top and left, light ones at
    // the bottom and right. As with the buttons, the bottom and right lines own the shared
    // corners, so the top and left ones stop a pixel short.
    const Run runs[] = {
        {"row above the box", kZoomLeft, kZoomTop - 1, kZoomRight, kZoomTop - 1, LightGrey},
        {"outer top edge", kZoomLeft, kZoomTop, kZoomRight - 1, kZoomTop, DarkGrey},
        {"outer left edge", kZoomLeft, kZoomTop, kZoomLeft, kZoomBottom - 1, DarkGrey},
        {"outer bottom edge", kZoomLeft, kZoomBottom, kZoomRight, kZoomBottom, White},
        {"outer right edge", kZoomRight, kZoomTop, kZoomRight, kZoomBottom, White},
        {"inner top edge", kZoomLeft + 1, kZoomTop + 1, kZoomRight - 2, kZoomTop + 1, Black},
        {"inner left edge", kZoomLeft + 1, kZoomTop + 1, kZoomLeft + 1, kZoomBottom - 2, Black},
        {"inner bottom edge", kZoomLeft + 1, kZoomBottom - 1, kZoomRight - 1, kZoomBottom - 1, LightGrey},
        {"inner right edge", kZoomRight - 1, kZoomTop + 1, kZoomRight - 1, kZoomBottom - 1, LightGrey},
        {"field's left margin", kZoomLeft + 2, kZoomTop + 2, kZoomLeft + 2, kZoomBottom - 2, White},
    };
    for (const Run &run : runs) {
        const QString mismatch = runMismatch(m_bar, run);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The field shows dark text; the drop-down button at the right end holds a black arrow
    // that narrows downwards.
    const int fieldLeft = kZoomLeft + 2, fieldRight = kZoomRight - 2;
    // The field lies within both frames, in columns 507 to 580 and rows 7 to 23.
    const int fieldTop = kZoomTop + 2, fieldBottom = kZoomBottom - 2;
    // Counting both ends, the drop-down button is 16 columns wide, 565 to 580, and the text has
    // the 58 columns before it.
    const int dropLeft = fieldRight - 15;
    int textPixels = 0;
    for (int y = fieldTop; y <= fieldBottom; ++y)
        for (int x = fieldLeft; x < dropLeft; ++x) {
            // Text must be plain black on white, so a smoothed letter with grey edges fails here.
            const int c = m_bar.at(x, y);
            QVERIFY2(c == White || c == Black,
                     qPrintable(QStringLiteral("field pixel %1,%2 is %3").arg(x).arg(y).arg(colourName(c))));
            textPixels += c == Black;
        }
    QVERIFY2(textPixels >= 30, qPrintable(QStringLiteral("only %1 text pixels in the field").arg(textPixels)));

    // These leave out the left edge, so a change there would not be noticed by this test.
    const Run buttonRuns[] = {
        {"drop-down button's bottom edge", dropLeft, fieldBottom, fieldRight, fieldBottom, Black},
        {"drop-down button's right edge", fieldRight, fieldTop, fieldRight, fieldBottom, Black},
        {"drop-down button's top edge", dropLeft, fieldTop, fieldRight - 1, fieldTop, LightGrey},
    };
    for (const Run &run : buttonRuns) {
        const QString mismatch = runMismatch(m_bar, run);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    std::vector<int> arrowWidths;
    // Two pixels are skipped on each side, because the button's black edges would be counted as
    // part of the arrow. That leaves rows 9 to 21 and columns 567 to 578.
    for (int y = fieldTop + 2; y <= fieldBottom - 2; ++y) {
        int width = 0;
        for (int x = dropLeft + 2; x <= fieldRight - 2; ++x)
            width += m_bar.at(x, y) == Black;
        // Rows without black above and below the arrow are dropped, leaving one width for each row
        // of it.
        if (width > 0)
            arrowWidths.push_back(width);
    }
    QVERIFY2(arrowWidths.size() >= 3, "the drop-down button has no arrow");
    // Each row must be strictly narrower than the one above: 5, 3, 1 passes, while 5, 5, 3 fails.
    // The check before it also ensures that back() below has an element to return.
    for (std::size_t i = 1; i < arrowWidths.size(); ++i)
        QVERIFY2(arrowWidths[i] < arrowWidths[i - 1], "the arrow does not narrow downwards");
    QCOMPARE(arrowWidths.back(), 1);
}

// Walks the file in its stored order: directory header, the single entry, bitmap header and
// palette, colour rows, mask. Each part's position is derived from the one before, and the lengths
// must add up to the end of the file.
void PicturesTest::mainIconFormat()
{
    const QByteArray bytes = readResource("mainicon.ico");
    QVERIFY2(!bytes.isEmpty(), "mainicon.ico is missing or empty");
    Reader in(bytes);
    QCOMPARE(in.u16(0), 0u);
    QCOMPARE(in.u16(2), 1u); // an icon, not a cursor
    QCOMPARE(in.u16(4), 1u); // exactly one image
    QCOMPARE(in.u8(6), 32u);
    QCOMPARE(in.u8(7), 32u);
    QCOMPARE(in.u8(8), 16u);
    QCOMPARE(in.u16(12), 4u);
    const std::uint32_t imageBytes = in.u32(14);
    const std::uint32_t imageAt = in.u32(18);
    // The image must run exactly to the end of the file, with nothing after it.
    QCOMPARE(qsizetype(imageAt) + qsizetype(imageBytes), bytes.size());

    const auto dib = readDib(in, imageAt);
    QVERIFY2(dib.has_value(), "the image has no 40-byte info header");
    QCOMPARE(dib->width, 32);
    QCOMPARE(dib->storedHeight, 64); // colour bits and mask together
    QCOMPARE(dib->bitsPerPixel, 4);
    QCOMPARE(dib->compression, 0u);
    const QString mismatch = standardPaletteMismatch(dib->palette);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The mask starts after 32 colour rows of 16 bytes. With the image directly behind the 22-byte
    // directory, the colours start at 126 and the mask at 638.
    const qsizetype maskAt = dib->bitsOffset + rowBytes(32, 4) * 32;
    // The mask has rows of 4 bytes, 128 in all, and must end the file.
    QCOMPARE(maskAt + rowBytes(32, 1) * 32, bytes.size());
    int transparent = 0, opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The mask is stored bottom-up like the colours, and the leftmost pixel is the highest
            // bit: x = 10 is bit 5 of byte 1.
            const std::uint32_t maskByte = in.u8(maskAt + qsizetype(31 - y) * rowBytes(32, 1) + x / 8);
            const bool clear = (maskByte >> (7 - x % 8)) & 1;
            if (clear) {
                ++transparent;
                // Where the mask lets the background through, the colour bits must be black,
                // or the background would show inverted there.
                QVERIFY2(indexAt(in, *dib, 32, x, y) == Black,
                         qPrintable(QStringLiteral("transparent pixel %1,%2 has colour %3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(colourName(indexAt(in, *dib, 32, x, y)))));
            } else {
                ++opaque;
            }
        }
    // Asked after the loop so that it covers the mask and colour reads as well as the headers.
    QVERIFY(!in.truncated());
    QVERIFY2(transparent > 0, "the mask has no transparent pixel");
    QVERIFY2(opaque > 0, "the mask has no opaque pixel");

    // Qt, which shows the icon, reads the same mask.
    const QImage decoded(resourcePath("mainicon.ico"));
    QVERIFY2(!decoded.isNull(), "Qt cannot read mainicon.ico");
    QCOMPARE(decoded.size(), QSize(32, 32));
    int decodedTransparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            decodedTransparent += isTransparent(decoded.pixel(x, y));
    // The totals are compared, not the positions of the transparent pixels.
    QCOMPARE(decodedTransparent, transparent);
}

void PicturesTest::desktopIconMatchesMainIcon()
{
    const QByteArray bytes = readResource("mainicon.ico");
    QVERIFY2(!bytes.isEmpty(), "mainicon.ico is missing or empty");
    Reader in(bytes);
    // The field at 18 is the image's offset from the directory entry. The fixed 32 by 32 size and
    // 4-bit depth used below are checked in mainIconFormat, not here.
    const auto dib = readDib(in, in.u32(18));
    QVERIFY(dib.has_value());
    const qsizetype maskAt = dib->bitsOffset + rowBytes(32, 4) * 32;

    QImage png(resourcePath("tabli.png"));
    QVERIFY2(!png.isNull(), "tabli.png cannot be read");
    QCOMPARE(png.size(), QSize(32, 32));
    QVERIFY(png.hasAlphaChannel());
    // One known format with plain alpha, whatever form the PNG was stored in.
    png = png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool clear = (in.u8(maskAt + qsizetype(31 - y) * rowBytes(32, 1) + x / 8) >> (7 - x % 8)) & 1;
            const QRgb pixel = png.pixel(x, y);
            const QString where = QStringLiteral("pixel %1,%2").arg(x).arg(y);
            // The colour of a transparent pixel is not compared, since it cannot be seen.
            if (clear) {
                QVERIFY2(isTransparent(pixel), qPrintable(where + QStringLiteral(" should be transparent")));
            } else {
                const QRgb expected = dib->palette[std::size_t(indexAt(in, *dib, 32, x, y))];
                QVERIFY2(isOpaque(pixel) && qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) == expected,
                         qPrintable(where
                                    + QStringLiteral(" is %1 with alpha %2, the icon has %3 opaque")
                                          .arg(rgbText(pixel))
                                          .arg(qAlpha(pixel))
                                          .arg(rgbText(expected))));
            }
        }
}

void PicturesTest::hiddenPicture()
{
    const IndexedBitmap picture = readBitmap("hidden.bmp");
    QVERIFY2(picture.problem.isEmpty(), qPrintable(picture.problem));
    QCOMPARE(picture.dib.width, 64);
    QCOMPARE(picture.height, 64);
    QCOMPARE(picture.dib.bitsPerPixel, 8);
    QCOMPARE(picture.dib.compression, 0u);
    // A full palette is what lets the loop below use any 8-bit index without a range check.
    QCOMPARE(picture.dib.palette.size(), std::size_t(256));

    // A photograph-like picture uses a good part of its palette, and the swimwear is green.
    std::vector<bool> used(256, false);
    int green = 0;
    for (int index : picture.indices) {
        used[std::size_t(index)] = true;
        green += isGreen(picture.dib.palette[std::size_t(index)]);
    }
    // This counts palette entries in use, so two entries with the same colour count twice.
    const auto distinct = std::count(used.begin(), used.end(), true);
    QVERIFY2(distinct >= 128, qPrintable(QStringLiteral("only %1 colours used").arg(distinct)));
    // That is 64 of the picture's 4096 pixels.
    QVERIFY2(green >= 64, qPrintable(QStringLiteral("only %1 green pixels").arg(green)));
}

void PicturesTest::qtReadsTheBitmaps_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("tool bar") << QStringLiteral("toolbar.bmp");
    QTest::newRow("hidden picture") << QStringLiteral("hidden.bmp");
}

// The program loads these files through Qt, so Qt must see exactly the pixels we parsed.
void PicturesTest::qtReadsTheBitmaps()
{
    QFETCH(QString, file);
    // The text from qPrintable lives until the end of this statement, which is long enough for the
    // call; it must not be stored for later.
    const IndexedBitmap bitmap = readBitmap(qPrintable(file));
    QVERIFY2(bitmap.problem.isEmpty(), qPrintable(bitmap.problem));
    const QImage image(resourcePath(qPrintable(file)));
    QVERIFY2(!image.isNull(), qPrintable(file + QStringLiteral(" cannot be read by Qt")));
    QCOMPARE(image.size(), QSize(bitmap.dib.width, bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.dib.width; ++x) {
            const QRgb expected = bitmap.dib.palette[std::size_t(bitmap.at(x, y))];
            const QRgb seen = image.pixel(x, y);
            // A bitmap with a palette has no transparency, so Qt must report full alpha as well as
            // the right colour.
            QVERIFY2(qRgb(qRed(seen), qGreen(seen), qBlue(seen)) == expected && isOpaque(seen),
                     qPrintable(QStringLiteral("pixel %1,%2: Qt sees %3, the file holds %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(rgbText(seen), rgbText(expected))));
        }
}

void PicturesTest::okGlyph()
{
    QImage strip(resourcePath("okglyph.png"));
    QVERIFY2(!strip.isNull(), "okglyph.png cannot be read");
    QCOMPARE(strip.size(), QSize(36, 18));
    QVERIFY(strip.hasAlphaChannel());
    strip = strip.convertToFormat(QImage::Format_ARGB32);

    // The strip holds two glyphs of 18 by 18 side by side, the normal one in columns 0 to 17 and
    // the greyed one in 18 to 35.
    for (int half = 0; half < 2; ++half) {
        const int left = half * 18;
        const char *name = half == 0 ? "normal" : "greyed";
        for (const QPoint corner : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 17), QPoint(17, 17)})
            QVERIFY2(isTransparent(strip.pixel(left + corner.x(), corner.y())),
                     qPrintable(QStringLiteral("%1 glyph's corner %2,%3 is not transparent")
                                    .arg(QLatin1String(name))
                                    .arg(corner.x())
                                    .arg(corner.y())));
        int opaque = 0, green = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = left; x < left + 18; ++x) {
                const QRgb c = strip.pixel(x, y);
                QVERIFY2(isOpaque(c) || isTransparent(c),
                         qPrintable(QStringLiteral("pixel %1,%2 is half transparent").arg(x).arg(y)));
                opaque += isOpaque(c);
                green += isGreen(c);
                // Equal channels make a pixel grey. Transparent pixels are exempt, as their colour
                // is not shown.
                if (half == 1 && isOpaque(c))
                    QVERIFY2(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c),
                             qPrintable(
                                 QStringLiteral("greyed glyph pixel %1,%2 has colour %3").arg(x).arg(y).arg(rgbText(c))));
            }
        QVERIFY2(opaque >= 20, qPrintable(QStringLiteral("%1 glyph is nearly empty").arg(QLatin1String(name))));
        // The greyed half is not asked for green, which its equal channels rule out.
        if (half == 0)
            QVERIFY2(green >= 20, qPrintable(QStringLiteral("normal glyph has only %1 green pixels").arg(green)));
    }
}

void PicturesTest::cursors_data()
{
    QTest::addColumn<QString>("file");
    // The test takes the hot spot from here; the picture itself does not carry it.
    QTest::addColumn<QPoint>("hotSpot");
    // True when the two bars stand upright beside each other, so that the gap is crossed
    // horizontally.
    QTest::addColumn<bool>("barsVertical");
    QTest::newRow("crHSplit") << QStringLiteral("hsplit.png") << QPoint(16, 14) << true;
    QTest::newRow("crVSplit") << QStringLiteral("vsplit.png") << QPoint(14, 12) << false;
}

void PicturesTest::cursors()
{
    QFETCH(QString, file);
    QFETCH(QPoint, hotSpot);
    QFETCH(bool, barsVertical);

    QImage cursor(resourcePath(qPrintable(file)));
    QVERIFY2(!cursor.isNull(), qPrintable(file + QStringLiteral(" cannot be read")));
    QCOMPARE(cursor.size(), QSize(32, 32));
    QVERIFY(cursor.hasAlphaChannel());
    cursor = cursor.convertToFormat(QImage::Format_ARGB32);

    const QRgb black = qRgba(0, 0, 0, 255);
    const QRgb white = qRgba(255, 255, 255, 255);
    auto at = [&](int x, int y) { return cursor.pixel(x, y); };
    // Guards at() wherever a coordinate is computed and may fall outside the 32 by 32 picture.
    auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x < 32 && y < 32; };

    int blackPixels = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = at(x, y);
            const QString where = QStringLiteral("pixel %1,%2").arg(x).arg(y);
            QVERIFY2(c == black || c == white || isTransparent(c),
                     qPrintable(where + QStringLiteral(" is %1 with alpha %2").arg(rgbText(c)).arg(qAlpha(c))));
            if (c != black)
                continue;
            ++blackPixels;
            // The white outline closes the black shape in on every side.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    QVERIFY2(inside(x + dx, y + dy) && !isTransparent(at(x + dx, y + dy)),
                             qPrintable(where + QStringLiteral(" is black next to transparency or the edge")));
        }
    QVERIFY2(blackPixels >= 40, "the cursor has almost no shape");

    // The hot spot lies in the middle of the gap between the two bars: going across the gap
    // from it, the first bar pixel is equally far on either side, and the whole cursor is
    // symmetric about it.
    const QPoint across = barsVertical ? QPoint(1, 0) : QPoint(0, 1);
    QVERIFY2(at(hotSpot.x(), hotSpot.y()) != black, "the hot spot lies on a bar, not in the gap");
    // Zero means that no bar has been found on that side yet; the search then starts at distance
    // 1, so a real result is never 0.
    std::array<int, 2> barDistance = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? -1 : 1;
        // Stops at the first black pixel, the near side of the bar, and gives up after 4 pixels.
        for (int d = 1; d <= 4 && barDistance[std::size_t(side)] == 0; ++d)
            if (at(hotSpot.x() + step * d * across.x(), hotSpot.y() + step * d * across.y()) == black)
                barDistance[std::size_t(side)] = d;
    }
    QVERIFY2(barDistance[0] > 0 && barDistance[1] > 0, "no bar within 4 pixels of the hot spot on both sides");
    QCOMPARE(barDistance[0], barDistance[1]);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Mirroring across the hot spot at x = 16 takes column 10 to 22. Column 0 would go to
            // 32, outside the picture, and such pixels are left out of the comparison.
            const int mx = barsVertical ? 2 * hotSpot.x() - x : x;
            const int my = barsVertical ? y : 2 * hotSpot.y() - y;
            if (inside(mx, my))
                QVERIFY2(at(x, y) == at(mx, my),
                         qPrintable(
                             QStringLiteral("pixel %1,%2 differs from its mirror %3,%4").arg(x).arg(y).arg(mx).arg(my)));
        }

    // The bars run along the split line for several pixels each way; the arrows point away
    // from them along the line through the hot spot.
    const QPoint along(across.y(), across.x());
    // The bar on the right or lower side. The other one needs no check of its own, since the
    // symmetry just tested makes it the same.
    const QPoint bar = hotSpot + barDistance[1] * across;
    // Thirteen pixels in a row, the one level with the hot spot and six each way.
    for (int d = -6; d <= 6; ++d)
        QVERIFY2(at(bar.x() + d * along.x(), bar.y() + d * along.y()) == black,
                 qPrintable(QStringLiteral("the bar is broken %1 pixels from the hot spot").arg(d)));
    for (int side : {-1, 1}) {
        bool arrow = false;
        // Starts beyond the 4 pixels within which the bars were looked for. One black pixel on the
        // line is enough to count as an arrow.
        for (int d = 5; d < 16; ++d) {
            const int x = hotSpot.x() + side * d * across.x();
            const int y = hotSpot.y() + side * d * across.y();
            // The bounds check is needed here: from the hot spot at y = 12, fifteen steps up lead
            // to -3.
            arrow = arrow || (inside(x, y) && at(x, y) == black);
        }
        QVERIFY2(arrow, side < 0 ? "no arrow on the first side" : "no arrow on the second side");
    }
}

// The tests need no window system, because QImage works without a GUI application object.
QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
