// The reader of the program's picture files: every picture as Qt's own readers give it, with
// none of Qt's image plug-ins loaded; icons of each kind it reads itself, made here; and the
// icon files it leaves to Qt.

#include "platform/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtTest>

#include <functional>

namespace {

// The resources macro must expand to a string literal, because it is joined to the slash at
// compile time.
QString resource(const char *name)
{
    return QStringLiteral(TABLI_RESOURCES_DIR "/") + QLatin1String(name);
}

// A file that cannot be opened gives an empty array, which readsAsQtDoes reports as a failure of
// its own.
QByteArray programIcon()
{
    QFile file(resource("mainicon.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Low byte first, as icon files store numbers: 0x0128 becomes 28 01. Bits above the sixteenth are
// dropped.
void put16(QByteArray &bytes, quint32 value)
{
    bytes.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void put32(QByteArray &bytes, quint32 value)
{
    put16(bytes, value & 0xffff);
    put16(bytes, value >> 16);
}

// An icon file of one image: colour index and mask bit of each pixel given by functions.
struct IconFormat
{
    int width;
    int height;
    int bitsPerPixel;
    // The result must be below 2 to the power of bitsPerPixel, since makeIcon ORs it into the row
    // and a larger value would spill into a neighbouring pixel.
    std::function<int(int, int)> index;
    std::function<bool(int, int)> clear;
    // The two defaulted fields stay last so that the rows below can leave them out of their brace
    // lists; the order of the fields is the order of those values.
    quint32 type = 1;
    quint32 compression = 0;
};

// The image is built before the directory, because the directory entry holds the image's size.
QByteArray makeIcon(const IconFormat &format)
{
    const int colours = 1 << format.bitsPerPixel;
    // Rows fill whole 32-bit words: 9 pixels of 4 bits are 36 bits, so the row takes 8 bytes.
    const auto stride = [](int width, int bits) { return (width * bits + 31) / 32 * 4; };
    QByteArray image;
    put32(image, 40);
    put32(image, quint32(format.width));
    // The header counts the colour rows and the mask rows together, hence twice the height.
    put32(image, quint32(format.height * 2));
    put16(image, 1);
    put16(image, quint32(format.bitsPerPixel));
    put32(image, format.compression);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    // Green is 255 - i, so no two entries are alike and a wrongly read index shows up as a wrong
    // colour.
    for (int i = 0; i < colours; ++i) // blue, green, red, unused
        image.append(char(i * 7)).append(char(255 - i)).append(char(i * 3 + 1)).append('\0');
    // Rows are stored from the bottom up, here and in the mask.
    for (int y = format.height - 1; y >= 0; --y) {
        QByteArray row(stride(format.width, format.bitsPerPixel), '\0');
        for (int x = 0; x < format.width; ++x) {
            const int bit = x * format.bitsPerPixel;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is shifted
            // by 4 and x = 1 by 0.
            row[bit / 8] = char(uchar(row[bit / 8]) | (format.index(x, y) << (8 - format.bitsPerPixel - bit % 8)));
        }
        image.append(row);
    }
    for (int y = format.height - 1; y >= 0; --y) {
        QByteArray row(stride(format.width, 1), '\0');
        for (int x = 0; x < format.width; ++x) {
            if (format.clear(x, y))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
        image.append(row);
    }
    QByteArray file;
    put16(file, 0);
    put16(file, format.type);
    put16(file, 1);
    // A count of 256 does not fit the byte and is written as 0.
    file.append(char(format.width)).append(char(format.height)).append(char(colours == 256 ? 0 : colours)).append('\0');
    put16(file, 1);
    put16(file, quint32(format.bitsPerPixel));
    put32(file, quint32(image.size()));
    // The image follows the 6-byte directory header and its single 16-byte entry.
    put32(file, 6 + 16);
    return file + image;
}

// The image plug-ins mapped into this process.
QStringList loadedImagePlugins()
{
    // If the map cannot be read, the message takes the place of a plug-in name, so the comparison
    // with an empty list fails instead of passing unnoticed.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps cannot be read")};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/"))
            plugins.append(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1)));
    }
    // A library is mapped in several segments, each with its own line.
    plugins.removeDuplicates();
    return plugins;
}

// Both pictures must have the same size, which the callers check first. An empty result means no
// difference.
QString firstDifference(const QImage &seen, const QImage &expected)
{
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            if (seen.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(seen.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// A failed read gives a null image, which stays null through the conversion, so the caller can
// test for it.
QImage readByQt(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    QImageReader reader(&buffer, "ico");
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class PictureFileTest : public QObject
{
    Q_OBJECT

private slots:
    // First, before any test has Qt read a picture by itself.
    void programPicturesWithoutPlugins();
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void leavesOtherFilesToQt_data();
    void leavesOtherFilesToQt();
};

void PictureFileTest::programPicturesWithoutPlugins()
{
    const char *const names[] = {"mainicon.ico", "toolbar.bmp", "hidden.bmp",
                                 "okglyph.png",  "hsplit.png",  "vsplit.png"};
    QList<QImage> seen;
    for (const char *name : names)
        seen.append(loadPictureFile(resource(name)));
    // This has to come before the loop below, where QImage reads the icon and may load Qt's
    // plug-in for it.
    QCOMPARE(loadedImagePlugins(), QStringList());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const QImage expected = QImage(resource(names[i])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!expected.isNull(), names[i]);
        const QImage picture = seen.at(i).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(picture.size() == expected.size(), names[i]);
        const QString difference = firstDifference(picture, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QLatin1String(names[i]) + QStringLiteral(", ") + difference));
    }
}

void PictureFileTest::readsAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("the program's icon") << programIcon();
    // Clear pixels keep whatever colour index they have, so the rows using this also compare how
    // colour under the mask is treated.
    const auto diagonal = [](int x, int y) { return (x + y) % 3 == 0; };
    QTest::newRow("2 colours, 7 wide: rows padded")
        << makeIcon({7, 5, 1, [](int x, int y) { return (x * y) & 1; }, diagonal});
    QTest::newRow("16 colours, 9 wide: odd nibbles")
        << makeIcon({9, 4, 4, [](int x, int y) { return (x + 2 * y) % 16; }, diagonal});
    // The largest index is 2 * 50 + 5 * 31 = 255, the last palette entry.
    QTest::newRow("256 colours, 3 wide") << makeIcon(
        {3, 6, 8, [](int x, int y) { return (x * 50 + y * 31) % 256; }, diagonal});
    QTest::newRow("16 colours, all clear")
        << makeIcon({8, 2, 4, [](int x, int) { return x; }, [](int, int) { return true; }});
}

void PictureFileTest::readsAsQtDoes()
{
    QFETCH(QByteArray, file);
    QVERIFY(!file.isEmpty());
    const QImage expected = readByQt(file);
    QVERIFY2(!expected.isNull(), "Qt cannot read the file either");
    const QImage seen = readPaletteIcon(file);
    QCOMPARE(seen.size(), expected.size());
    QCOMPARE(seen.format(), QImage::Format_ARGB32_Premultiplied);
    const QString difference = firstDifference(seen, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void PictureFileTest::leavesOtherFilesToQt_data()
{
    QTest::addColumn<QByteArray>("file");
    const auto index = [](int x, int) { return x % 2; };
    const auto clear = [](int, int) { return false; };
    const QByteArray icon = programIcon();
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("the directory alone") << icon.left(6 + 16);
    // The mask ends the file, so one missing byte leaves its last row incomplete.
    QTest::newRow("cut short in the mask") << icon.left(icon.size() - 1);
    QTest::newRow("a cursor") << makeIcon({4, 4, 1, index, clear, 2});
    // Only the header field says so; the pixel rows are written plainly as before.
    QTest::newRow("run-length compressed") << makeIcon({4, 4, 4, index, clear, 1, 2});
    QByteArray wrongHeader = icon;
    // Overwrites the low byte of the header's size, turning 40 into 12.
    wrongHeader[6 + 16] = char(12);
    QTest::newRow("another bitmap header") << wrongHeader;
    QByteArray trueColour = makeIcon({4, 4, 8, index, clear});
    // The bit depth lies 14 bytes into the bitmap header; the rest of the file still describes 8
    // bits.
    trueColour[6 + 16 + 14] = char(24);
    QTest::newRow("24 bits a pixel") << trueColour;
}

void PictureFileTest::leavesOtherFilesToQt()
{
    QFETCH(QByteArray, file);
    QVERIFY(readPaletteIcon(file).isNull());
}

QTEST_GUILESS_MAIN(PictureFileTest)

#include "picturefile_test.moc"
