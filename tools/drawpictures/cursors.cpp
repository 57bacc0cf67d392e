#include "cursors.h"
#include "pictures.h"

#include <functional>

// Both sizing cursors are one design: two bars, the grid line between them, and an arrow
// pointing away from each bar. The vertical-splitting one is the horizontal one turned a
// quarter about its hot spot. Each is a black shape inside a one-pixel white outline, so it
// shows on light and dark backgrounds alike.

namespace {

constexpr int kSize = 32;

// The shape of the column-sizing cursor, in offsets from its hot spot.
bool inSplitShape(int dx, int dy)
{
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    if ((ax == 1 || ax == 2) && ay <= 9)
        return true;
    if (dy == 0 && ax >= 3 && ax <= 8)
        return true;
    // Arrowheads with their tips eleven pixels out from the hot spot, four pixels deep.
    if (ax >= 8 && ax <= 11 && ay <= 11 - ax)
        return true;
    return false;
}

QImage outlinedCursor(const std::function<bool(int, int)> &inShape)
{
    QImage cursor(kSize, kSize, QImage::Format_ARGB32);
    cursor.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (inShape(x, y)) {
                cursor.setPixel(x, y, qRgba(0, 0, 0, 255));
                continue;
            }
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx)
                    touches = inShape(x + dx, y + dy);
            if (touches)
                cursor.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    return cursor;
}

} // namespace

QImage drawHSplitCursor()
{
    return outlinedCursor([](int x, int y) { return inSplitShape(x - kHSplitHotSpot.x(), y - kHSplitHotSpot.y()); });
}

QImage drawVSplitCursor()
{
    return outlinedCursor([](int x, int y) { return inSplitShape(y - kVSplitHotSpot.y(), x - kVSplitHotSpot.x()); });
}
