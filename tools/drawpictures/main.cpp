// Draws every picture the program carries and writes them into the directory given as the
// only argument (the source tree's resources/ when run through the "pictures" target).

#include "bitmapfiles.h"
#include "palette.h"
#include "pictures.h"

#include <QDir>
#include <QImage>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

void savePng(QImage image, const QString &path)
{
    // Stored at 96 dots per inch, the resolution every picture of the program is laid out for.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    if (!image.save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    // Painting on a QImage needs no application object and no screen, and the pictures use
    // no fonts, so the output does not depend on the machine's font set-up.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures OUTPUT-DIRECTORY\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists()) {
        std::fprintf(stderr, "drawpictures: %s does not exist\n", qPrintable(out.path()));
        return 2;
    }

    try {
        const auto &standard = standardPalette();
        writeBmp(out.filePath("toolbar.bmp"), drawToolBar(), 4, {standard.begin(), standard.end()});

        const IconPicture icon = drawMainIcon();
        writeIco(out.filePath("mainicon.ico"), icon.image, icon.transparent);
        savePng(iconAsArgb(icon), out.filePath("tabli.png"));

        const PalettedPicture hidden = drawHiddenPicture();
        writeBmp(out.filePath("hidden.bmp"), hidden.image, 8, hidden.palette);

        savePng(drawOkGlyph(), out.filePath("okglyph.png"));
        savePng(drawHSplitCursor(), out.filePath("hsplit.png"));
        savePng(drawVSplitCursor(), out.filePath("vsplit.png"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "drawpictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
