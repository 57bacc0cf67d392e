// Makes the program's icon in every size a desktop asks for from its one 32 x 32 picture, the
// way classic icons were scaled: whole steps only, each pixel repeated or sampled, never mixed
// with its neighbours, so the picture stays as sharp at every size as it was drawn.
//
// 64 and 128 repeat every pixel 2 and 4 times. 16 takes one pixel of every 2 x 2 block: the
// lower right one, which is where a nearest-neighbour sample of the block's centre lands, and
// which keeps the black outline around the letter. 24 and 48 are not whole steps from either
// picture, so they show the 16 and the 32 picture at their own size, centred on a clear
// square, rather than a picture stretched unevenly.
//
// Usage: iconsizes ICON.png OUTPUT-DIRECTORY
// writes OUTPUT-DIRECTORY/NxN/apps/tabli.png for every size.

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QImage repeated(const QImage &source, int factor)
{
    QImage out(source.width() * factor, source.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, source.pixel(x / factor, y / factor));
    }
    return out;
}

QImage halved(const QImage &source)
{
    QImage out(source.width() / 2, source.height() / 2, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, source.pixel(2 * x + 1, 2 * y + 1));
    }
    return out;
}

QImage centred(const QImage &source, int size)
{
    QImage out(size, size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((size - source.width()) / 2, (size - source.height()) / 2, source);
    return out;
}

bool save(QImage image, const QDir &out, int size)
{
    const QString dir = QStringLiteral("%1x%1/apps").arg(size);
    if (image.width() != size || image.height() != size || !out.mkpath(dir))
        return false;
    // The same resolution the program's own pictures are stored at.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image.save(out.filePath(dir + QStringLiteral("/tabli.png")), "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconsizes ICON.png OUTPUT-DIRECTORY\n");
        return 2;
    }
    const QImage icon = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (icon.width() != 32 || icon.height() != 32) {
        std::fprintf(stderr, "iconsizes: %s is not a 32 x 32 picture\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QImage small = halved(icon);
    const bool written = save(small, out, 16) && save(centred(small, 24), out, 24)
        && save(icon, out, 32) && save(centred(icon, 48), out, 48) && save(repeated(icon, 2), out, 64)
        && save(repeated(icon, 4), out, 128);
    if (!written) {
        std::fprintf(stderr, "iconsizes: cannot write the icons into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
