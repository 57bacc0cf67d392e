/*
 * Holds the sixteen fixed colours and two ways to reach their indices: by closest colour and by
 * pixel-art letter. The table's order must match the StandardColour numbers, since an index taken
 * from one is looked up in the other.
 */
#include "palette.h"

#include <limits>

const std::array<QRgb, 16> &standardPalette()
{
    static const std::array<QRgb, 16> colours = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return colours;
}

std::uint8_t nearestStandardIndex(QRgb colour)
{
    const auto &colours = standardPalette();
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < int(colours.size()); ++i) {
        const int dr = qRed(colour) - qRed(colours[i]);
        const int dg = qGreen(colour) - qGreen(colours[i]);
        const int db = qBlue(colour) - qBlue(colours[i]);
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so a tie keeps the lower index: (64, 0, 0) is 4096 away from both black
        // and maroon and gives 0. Alpha is not compared.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return std::uint8_t(best);
}

std::optional<std::uint8_t> indexForSymbol(char symbol)
{
    using namespace StandardColour;
    switch (symbol) {
    case 'k': return Black;
    case 'm': return Maroon;
    case 'e': return Green;
    case 'o': return Olive;
    case 'n': return Navy;
    case 'p': return Purple;
    case 't': return Teal;
    case 's': return LightGrey;
    case 'g': return DarkGrey;
    case 'r': return Red;
    case 'l': return Lime;
    case 'y': return Yellow;
    case 'b': return Blue;
    case 'f': return Fuchsia;
    case 'a': return Aqua;
    case 'w': return White;
    // A dot ends here too; IndexedImage::stamp tells it apart from an unknown letter, which it
    // rejects.
    default: return std::nullopt;
    }
}
