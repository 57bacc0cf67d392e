#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// A picture held as palette indices, top row first, so that what is drawn is exactly what
// the bitmap file will store.
class IndexedImage
{
public:
    IndexedImage(int width, int height, std::uint8_t fill);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint8_t at(int x, int y) const;
    void set(int x, int y, std::uint8_t index);

    void fillRect(int x, int y, int width, int height, std::uint8_t index);
    void horizontalLine(int x0, int x1, int y, std::uint8_t index);
    void verticalLine(int x, int y0, int y1, std::uint8_t index);

    // Copies pixel-art rows (see indexForSymbol) with their top-left corner at x, y.
    void stamp(int x, int y, std::initializer_list<std::string_view> rows);

    const std::vector<std::uint8_t> &pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};
