/*
 * Keeps a picture as one byte per pixel in a single row-by-row array and offers the drawing steps
 * built on it. Rectangles, lines and stamps all paint through set, so its bounds check guards each
 * of them, and a failure halfway leaves the pixels already painted in place.
 */
#include "indexedimage.h"

#include "palette.h"

#include <stdexcept>
#include <string>

IndexedImage::IndexedImage(int width, int height, std::uint8_t fill)
    : m_width(width)
    , m_height(height)
    , m_pixels(std::size_t(width) * std::size_t(height), fill)
{
}

std::uint8_t IndexedImage::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) + " lies outside the picture");
    return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

void IndexedImage::set(int x, int y, std::uint8_t index)
{
    // Drawing past the edge is a mistake in a picture's layout, never something to clip quietly.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) + " lies outside the picture");
    m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = index;
}

void IndexedImage::fillRect(int x, int y, int width, int height, std::uint8_t index)
{
    // The end is excluded here, while the two line methods include theirs: x 3 with width 2 paints
    // columns 3 and 4. A zero or negative size paints nothing.
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            set(column, row, index);
}

void IndexedImage::horizontalLine(int x0, int x1, int y, std::uint8_t index)
{
    for (int x = x0; x <= x1; ++x)
        set(x, y, index);
}

void IndexedImage::verticalLine(int x, int y0, int y1, std::uint8_t index)
{
    for (int y = y0; y <= y1; ++y)
        set(x, y, index);
}

void IndexedImage::stamp(int x, int y, std::initializer_list<std::string_view> rows)
{
    int row = 0;
    for (std::string_view line : rows) {
        for (int column = 0; column < int(line.size()); ++column) {
            // The test is whether an index came back, not its value, so black, index 0, is still
            // painted.
            if (const auto index = indexForSymbol(line[std::size_t(column)]))
                set(x + column, y + row, *index);
            else if (line[std::size_t(column)] != '.')
                throw std::invalid_argument(std::string("unknown pixel-art letter '") + line[std::size_t(column)] + "'");
        }
        ++row;
    }
}
