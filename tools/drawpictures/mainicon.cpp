#include "palette.h"
#include "pictures.h"

#include <QPointF>

// The application icon: a ruled spreadsheet page, tilted as if lying on a desk, with a
// small bar chart on it and a large letter T standing in front.

namespace {

using namespace StandardColour;

constexpr int kSize = 32;

// The page is a parallelogram given by its top-left corner and its two edge vectors. Every
// pixel is classified by where it falls in the page's own coordinates, so the edges and rules
// come out as unbroken one-pixel lines however the page is turned.
struct Page
{
    QPointF origin{11.5, 0.5};
    QPointF across{19.0, 6.0};
    QPointF down{-3.5, 22.0};

    // Page coordinates of a pixel's centre: 0..1 across and down inside the page.
    QPointF local(int x, int y) const
    {
        const double px = x + 0.5 - origin.x(), py = y + 0.5 - origin.y();
        const double det = across.x() * down.y() - across.y() * down.x();
        return {(px * down.y() - py * down.x()) / det, (across.x() * py - across.y() * px) / det};
    }
    bool contains(int x, int y) const
    {
        const QPointF p = local(x, y);
        return p.x() >= 0 && p.x() < 1 && p.y() >= 0 && p.y() < 1;
    }
};

constexpr int kColumns = 3;
constexpr int kRows = 6;

int columnOf(const QPointF &p) { return int(p.x() * kColumns); }
int rowOf(const QPointF &p) { return int(p.y() * kRows); }

// The chart's bars in page coordinates: left, right, top; all stand on the same base line.
struct Bar
{
    double left, right, top;
    std::uint8_t colour;
};
constexpr double kChartBase = 0.88;
const Bar kBars[] = {
    {0.33, 0.53, 0.46, StandardColour::Red},
    {0.53, 0.73, 0.22, StandardColour::Blue},
    {0.73, 0.92, 0.56, StandardColour::Yellow},
};

const Bar *barAt(const Page &page, int x, int y)
{
    const QPointF p = page.local(x, y);
    for (const Bar &bar : kBars)
        if (p.x() >= bar.left && p.x() < bar.right && p.y() >= bar.top && p.y() < kChartBase)
            return &bar;
    return nullptr;
}

void drawPage(IndexedImage &icon, std::vector<bool> &transparent)
{
    const Page page;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!page.contains(x, y)) {
                // A one-pixel shadow along the lower and right edges lifts the page off the desk.
                if (page.contains(x - 1, y - 1) || page.contains(x, y - 1) || page.contains(x - 1, y)) {
                    icon.set(x, y, DarkGrey);
                    transparent[std::size_t(y * kSize + x)] = false;
                }
                continue;
            }
            transparent[std::size_t(y * kSize + x)] = false;
            const bool edge = !page.contains(x - 1, y) || !page.contains(x + 1, y) || !page.contains(x, y - 1)
                              || !page.contains(x, y + 1);
            if (edge) {
                icon.set(x, y, Black);
                continue;
            }
            if (const Bar *bar = barAt(page, x, y)) {
                // Neighbouring bars share one outline: a pixel is outline where the bar begins,
                // or where it ends against bare paper.
                const bool barEdge = barAt(page, x - 1, y) != bar || barAt(page, x, y - 1) != bar
                                     || !barAt(page, x + 1, y) || !barAt(page, x, y + 1);
                icon.set(x, y, barEdge ? std::uint8_t(Black) : bar->colour);
                continue;
            }
            const QPointF here = page.local(x, y);
            const QPointF right = page.local(x + 1, y);
            const QPointF below = page.local(x, y + 1);
            const bool rule = columnOf(here) != columnOf(right) || columnOf(here) != columnOf(below)
                              || rowOf(here) != rowOf(right) || rowOf(here) != rowOf(below);
            icon.set(x, y, rule ? LightGrey : White);
        }
}

// The letter's shape, upright: a heavy bar with serifs turned down at both ends, over a stem
// standing on a foot.
bool inLetter(int x, int y)
{
    if (y >= 0 && y < 4 && x >= 0 && x < 15)
        return true;
    if (y >= 4 && y < 6 && ((x >= 0 && x < 2) || (x >= 13 && x < 15)))
        return true;
    if (y >= 4 && y < 18 && x >= 5 && x < 10)
        return true;
    return y >= 18 && y < 20 && x >= 3 && x < 12;
}

void drawLetter(IndexedImage &icon, std::vector<bool> &transparent)
{
    constexpr int left = 1, top = 11;
    auto put = [&](int x, int y, std::uint8_t colour) {
        icon.set(left + x, top + y, colour);
        transparent[std::size_t((top + y) * kSize + left + x)] = false;
    };
    auto outlineAt = [](int x, int y) {
        if (inLetter(x, y))
            return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inLetter(x + dx, y + dy))
                    return true;
        return false;
    };
    // A one-pixel shadow to the lower right lifts the letter off the page.
    for (int y = -1; y < 22; ++y)
        for (int x = -1; x < 18; ++x)
            if (inLetter(x - 1, y - 1) || outlineAt(x - 1, y - 1))
                if (left + x < kSize && top + y < kSize && left + x >= 0)
                    put(x, y, DarkGrey);
    for (int y = -1; y < 22; ++y)
        for (int x = -1; x < 18; ++x) {
            if (left + x < 0 || top + y >= kSize)
                continue;
            if (outlineAt(x, y))
                put(x, y, Black);
            else if (inLetter(x, y)) {
                const bool lit = !inLetter(x, y - 1) || !inLetter(x - 1, y);
                const bool shaded = !inLetter(x + 1, y) || !inLetter(x, y + 1);
                put(x, y, lit ? std::uint8_t(Lime) : shaded ? std::uint8_t(Teal) : std::uint8_t(Green));
            }
        }
}

} // namespace

IconPicture drawMainIcon()
{
    IconPicture icon{IndexedImage(kSize, kSize, Black), std::vector<bool>(kSize * kSize, true)};
    drawPage(icon.image, icon.transparent);
    drawLetter(icon.image, icon.transparent);
    return icon;
}

QImage iconAsArgb(const IconPicture &icon)
{
    QImage image(icon.image.width(), icon.image.height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, icon.transparent[std::size_t(y * image.width() + x)]
                                     ? qRgba(0, 0, 0, 0)
                                     : standardPalette()[icon.image.at(x, y)]);
    return image;
}
