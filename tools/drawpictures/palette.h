#pragma once

#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>

// The sixteen colours every 4-bit picture of the program is drawn in, in the order the
// classic display drivers number them.
namespace StandardColour {
enum : std::uint8_t {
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
}

const std::array<QRgb, 16> &standardPalette();

// The palette index whose colour is nearest to the given one; an exact match wins.
std::uint8_t nearestStandardIndex(QRgb colour);

// Pixel-art rows are written with one letter a pixel. A dot leaves the pixel as it was.
//   k black   m maroon   e green    o olive   n navy    p purple   t teal     s light grey
//   g dark grey  r red   l lime     y yellow  b blue    f fuchsia  a aqua     w white
std::optional<std::uint8_t> indexForSymbol(char symbol);
