#include "pictures.h"

#include <array>
#include <string_view>

// The OK button's glyph strip: a green tick, and beside it the same tick greyed the classic
// way, a white copy one pixel down and right under a dark grey one.

namespace {

constexpr int kCell = 18;

constexpr std::array<std::string_view, kCell> kTick = {
    "..................",
    "..................",
    "..................",
    "..............#...",
    ".............###..",
    "............####..",
    "...........####...",
    "..#.......####....",
    ".###.....####.....",
    ".####...####......",
    "..####.####.......",
    "...#######........",
    "....#####.........",
    ".....###..........",
    "......#...........",
    "..................",
    "..................",
    "..................",
};

bool inTick(int x, int y)
{
    return x >= 0 && y >= 0 && x < kCell && y < kCell && kTick[std::size_t(y)][std::size_t(x)] == '#';
}

} // namespace

QImage drawOkGlyph()
{
    QImage strip(2 * kCell, kCell, QImage::Format_ARGB32);
    strip.fill(qRgba(0, 0, 0, 0));

    // Lit along the upper left of each stroke and darker along the lower right, so the tick
    // looks rounded.
    const QRgb light = qRgb(64, 208, 64);
    const QRgb body = qRgb(0, 160, 0);
    const QRgb dark = qRgb(0, 96, 0);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            if (!inTick(x, y))
                continue;
            const bool lowerRight = !inTick(x + 1, y) || !inTick(x, y + 1);
            const bool upperLeft = !inTick(x - 1, y) || !inTick(x, y - 1);
            strip.setPixel(x, y, lowerRight ? dark : upperLeft ? light : body);
        }

    const QRgb white = qRgb(255, 255, 255);
    const QRgb grey = qRgb(128, 128, 128);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            if (inTick(x, y))
                strip.setPixel(kCell + x, y, grey);
            else if (inTick(x - 1, y - 1))
                strip.setPixel(kCell + x, y, white);
        }
    return strip;
}
