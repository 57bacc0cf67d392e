/*
 * Paints a scene with QPainter and turns it into palette indices plus the colours they refer to.
 * drawHiddenPicture takes the finished pixels from paintScene, lets medianCutPalette derive a
 * palette from those very pixels, and maps each pixel to its nearest entry. Inside paintScene the
 * scenery is painted and blurred before the swimmer goes on top, so the figure stays sharp against
 * a soft background. The grain is added after the reduction and before the palette is made, so the
 * palette takes account of it.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// The hidden picture: a smiling swimmer in a green one-piece, waving on a sunny beach. It is
// painted large with soft gradients, reduced to 64 x 64, given a little grain, and reduced to
// 256 colours, so that it reads as a small photograph rather than a drawing.

namespace {

constexpr int kSize = 64;
// The painting functions use fixed coordinates that fit a canvas of 256 units, so kSize and kScale
// cannot change without them.
constexpr int kScale = 4;
constexpr int kCanvas = kSize * kScale;

// A fixed-seed generator, so the picture comes out the same on every run.
class Grain
{
public:
    int next(int spread)
    {
        // The unsigned state wraps modulo 2^32. The result comes from the upper 16 bits, as the
        // low bits of such a generator repeat in short cycles. With spread 4 the remainder is 0 to
        // 8, giving -4 to 4; spread must not be negative.
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 16) % std::uint32_t(2 * spread + 1)) - spread;
    }

private:
    // Each Grain starts here, so the waves and the pixel grain draw separately, and adding waves
    // would leave the grain unchanged.
    std::uint32_t m_state = 20250601u;
};

void paintScenery(QPainter &p)
{
    constexpr double horizon = 100, shore = 150;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(58, 118, 196));
    sky.setColorAt(1, QColor(176, 212, 238));
    p.fillRect(QRectF(0, 0, kCanvas, horizon), sky);

    for (const auto &[x, y, rx, ry] : std::array<std::array<double, 4>, 3>{{{40, 30, 34, 10}, {62, 22, 22, 9}, {210, 46, 30, 8}}}) {
        QRadialGradient cloud(x, y, rx);
        cloud.setColorAt(0, QColor(255, 255, 255, 220));
        cloud.setColorAt(1, QColor(255, 255, 255, 0));
        // The gradient is circular, so a circle of radius rx is drawn in coordinates squeezed by
        // ry / rx about the cloud's centre. The first cloud reaches 34 units sideways and 10 up
        // and down. Restoring undoes the squeeze for the next one.
        p.save();
        p.translate(x, y);
        p.scale(1, ry / rx);
        p.translate(-x, -y);
        p.setPen(Qt::NoPen);
        p.setBrush(cloud);
        p.drawEllipse(QPointF(x, y), rx, rx);
        p.restore();
    }

    QLinearGradient sea(0, horizon, 0, shore);
    sea.setColorAt(0, QColor(22, 92, 150));
    sea.setColorAt(0.7, QColor(40, 140, 175));
    sea.setColorAt(1, QColor(120, 200, 205));
    p.fillRect(QRectF(0, horizon, kCanvas, shore - horizon), sea);
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    Grain waves;
    for (int i = 0; i < 40; ++i) {
        // The remainder is 0 to 43, so the strokes lie between 104 and 147, inside the sea; as 7
        // and 44 share no factor, the 40 strokes get 40 different rows.
        const double y = horizon + 4 + (i * 7) % int(shore - horizon - 6);
        const double x = (i * 53) % kCanvas;
        p.drawLine(QPointF(x, y), QPointF(x + 18 + waves.next(8), y));
    }

    QLinearGradient sand(0, shore, 0, kCanvas);
    sand.setColorAt(0, QColor(236, 216, 168));
    sand.setColorAt(1, QColor(208, 176, 124));
    p.fillRect(QRectF(0, shore, kCanvas, kCanvas - shore), sand);
    // The wet edge where the waves run out.
    p.fillRect(QRectF(0, shore, kCanvas, 6), QColor(196, 176, 136, 160));

    // The swimmer's shadow falls to the right on the sand.
    QRadialGradient shadow(168, 246, 60);
    shadow.setColorAt(0, QColor(120, 90, 50, 120));
    shadow.setColorAt(1, QColor(120, 90, 50, 0));
    // The white pen of the waves is still set and would outline the shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QRectF(100, 232, 130, 28));
}

QBrush skin(const QRectF &area)
{
    // Both ends have the same y, so the colour changes only from left to right. The area is in
    // canvas coordinates, so shapes painted with one brush share one gradient: the right leg comes
    // out darker than the left.
    QLinearGradient g(area.left(), 0, area.right(), 0);
    g.setColorAt(0, QColor(246, 204, 168));
    g.setColorAt(0.55, QColor(228, 176, 136));
    g.setColorAt(1, QColor(184, 128, 92));
    return g;
}

void paintSwimmer(QPainter &p)
{
    // Later shapes cover earlier ones, so the order of the blocks below is part of the picture:
    // the suit hides the tops of the legs, for example.
    p.setPen(Qt::NoPen);

    // Legs, from the hips down past the lower edge.
    const QRectF legs(100, 196, 58, 70);
    p.setBrush(skin(legs));
    p.drawRoundedRect(QRectF(102, 196, 26, 70), 12, 12);
    p.drawRoundedRect(QRectF(130, 196, 26, 70), 12, 12);

    // The left arm hangs at the side; the right one is raised in a wave.
    const QRectF torso(96, 108, 66, 96);
    p.setBrush(skin(QRectF(78, 110, 24, 90)));
    QPainterPath hangingArm;
    hangingArm.moveTo(98, 112);
    hangingArm.cubicTo(84, 130, 80, 170, 86, 196);
    hangingArm.lineTo(98, 198);
    hangingArm.cubicTo(98, 170, 104, 140, 110, 122);
    hangingArm.closeSubpath();
    p.drawPath(hangingArm);
    p.drawEllipse(QRectF(82, 190, 18, 20));

    p.setBrush(skin(QRectF(150, 40, 46, 90)));
    QPainterPath wavingArm;
    wavingArm.moveTo(150, 116);
    wavingArm.cubicTo(172, 104, 184, 80, 186, 56);
    wavingArm.lineTo(198, 58);
    wavingArm.cubicTo(198, 88, 184, 118, 160, 134);
    wavingArm.closeSubpath();
    p.drawPath(wavingArm);
    p.drawEllipse(QRectF(180, 30, 24, 30));

    // Shoulders and neck, the neck darker in the shadow of the chin.
    p.setBrush(skin(torso));
    p.drawRoundedRect(QRectF(96, 104, 66, 40), 18, 18);
    p.drawRect(QRectF(118, 84, 22, 26));
    QLinearGradient chinShadow(0, 90, 0, 112);
    chinShadow.setColorAt(0, QColor(120, 70, 40, 150));
    chinShadow.setColorAt(1, QColor(120, 70, 40, 0));
    p.setBrush(chinShadow);
    p.drawRect(QRectF(118, 90, 22, 22));

    // The green one-piece, shaded to look round: light where the sun falls, dark at the side.
    QLinearGradient suit(torso.left(), 0, torso.right(), 0);
    suit.setColorAt(0, QColor(70, 190, 90));
    suit.setColorAt(0.45, QColor(30, 150, 60));
    suit.setColorAt(1, QColor(10, 80, 30));
    p.setBrush(suit);
    QPainterPath body;
    body.moveTo(102, 128);
    body.cubicTo(110, 120, 148, 120, 156, 128);
    body.cubicTo(160, 150, 154, 168, 158, 200);
    body.cubicTo(148, 206, 140, 206, 129, 212);
    body.cubicTo(118, 206, 110, 206, 100, 200);
    body.cubicTo(104, 168, 98, 150, 102, 128);
    body.closeSubpath();
    p.drawPath(body);
    QRadialGradient sheen(116, 150, 30);
    sheen.setColorAt(0, QColor(190, 255, 190, 90));
    sheen.setColorAt(1, QColor(190, 255, 190, 0));
    p.setBrush(sheen);
    p.drawPath(body);
    p.setPen(QPen(QColor(20, 110, 45), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(108, 126), QPointF(112, 106));
    p.drawLine(QPointF(150, 126), QPointF(146, 106));
    // The straps needed a pen; left on, it would give the head and face green outlines.
    p.setPen(Qt::NoPen);

    // Hair behind the head, then the face, then a fringe.
    p.setBrush(QColor(96, 58, 30));
    p.drawEllipse(QRectF(98, 34, 62, 70));
    QRadialGradient face(122, 58, 34);
    face.setColorAt(0, QColor(248, 208, 172));
    face.setColorAt(1, QColor(210, 156, 116));
    p.setBrush(face);
    p.drawEllipse(QRectF(104, 42, 50, 56));
    QLinearGradient hair(0, 30, 0, 60);
    hair.setColorAt(0, QColor(130, 84, 44));
    hair.setColorAt(1, QColor(84, 48, 22));
    p.setBrush(hair);
    QPainterPath fringe;
    fringe.moveTo(100, 66);
    fringe.cubicTo(98, 34, 160, 28, 158, 66);
    fringe.cubicTo(146, 50, 120, 46, 100, 66);
    fringe.closeSubpath();
    p.drawPath(fringe);
    QRadialGradient shine(118, 42, 14);
    shine.setColorAt(0, QColor(200, 150, 100, 150));
    shine.setColorAt(1, QColor(200, 150, 100, 0));
    p.setBrush(shine);
    p.drawEllipse(QRectF(100, 28, 40, 30));

    // Eyes, rosy cheeks and a wide smile.
    p.setBrush(QColor(40, 28, 20));
    p.drawEllipse(QRectF(115, 62, 7, 8));
    p.drawEllipse(QRectF(136, 62, 7, 8));
    p.setBrush(QColor(236, 130, 120, 110));
    p.drawEllipse(QRectF(108, 72, 12, 8));
    p.drawEllipse(QRectF(138, 72, 12, 8));
    p.setBrush(QColor(150, 40, 40));
    QPainterPath smile;
    // The second curve returns above the first, which leaves a crescent. It is 24 units wide, so
    // six pixels after the reduction.
    smile.moveTo(117, 79);
    smile.cubicTo(122, 92, 136, 92, 141, 79);
    smile.cubicTo(134, 84, 124, 84, 117, 79);
    smile.closeSubpath();
    p.drawPath(smile);
    p.setBrush(QColor(250, 250, 244));
    QPainterPath teeth;
    teeth.moveTo(120, 81);
    teeth.cubicTo(126, 85, 132, 85, 138, 81);
    teeth.cubicTo(132, 83, 126, 83, 120, 81);
    p.drawPath(teeth);
}

// A few passes of a box blur, standing in for the shallow depth of field of a snapshot.
void soften(QImage &image, int radius, int passes)
{
    const int w = image.width(), h = image.height();
    for (int pass = 0; pass < passes; ++pass)
        for (int direction = 0; direction < 2; ++direction) {
            // Blurs along rows, then along columns, which takes 7 + 7 reads a pixel at radius 3
            // instead of 49 for the full square. Each direction reads from a fresh copy, since
            // pixels already written would otherwise smear into their neighbours.
            const QImage source = image.copy();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int r = 0, g = 0, b = 0, n = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        // Past the border the edge pixel is counted again, so n is always 2 *
                        // radius + 1 and the edges do not darken.
                        const int sx = direction == 0 ? std::clamp(x + d, 0, w - 1) : x;
                        const int sy = direction == 1 ? std::clamp(y + d, 0, h - 1) : y;
                        const QRgb c = source.pixel(sx, sy);
                        r += qRed(c);
                        g += qGreen(c);
                        b += qBlue(c);
                        ++n;
                    }
                    image.setPixel(x, y, qRgb(r / n, g / n, b / n));
                }
        }
}

QImage paintScene()
{
    // The new image starts with undefined pixels; sky, sea and sand together cover the whole
    // canvas, so no fill is needed.
    QImage large(kCanvas, kCanvas, QImage::Format_RGB32);
    QPainter p(&large);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintScenery(p);
    p.end();
    soften(large, 3, 2);
    p.begin(&large);
    // Beginning again resets the painter's settings, so the hint has to be given a second time.
    p.setRenderHint(QPainter::Antialiasing, true);
    paintSwimmer(p);
    p.end();

    QImage small = large.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Grain grain;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb c = small.pixel(x, y);
            // One value for all three channels shifts the brightness and hardly the hue.
            const int n = grain.next(4);
            small.setPixel(x, y, qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                                      std::clamp(qBlue(c) + n, 0, 255)));
        }
    return small;
}

// Median cut: split the box of colours with the widest channel range at its median until
// there are 256 boxes; each box's mean becomes a palette entry.
std::vector<QRgb> medianCutPalette(const QImage &image)
{
    using Box = std::vector<QRgb>;
    // The boxes hold pixels, not distinct colours, so frequent colours weigh more in the medians
    // and means.
    std::vector<Box> boxes(1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            boxes[0].push_back(image.pixel(x, y));

    auto channel = [](QRgb c, int which) { return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c); };
    auto widest = [&](const Box &box, int &range) {
        int best = 0;
        range = -1;
        for (int which = 0; which < 3; ++which) {
            int low = 255, high = 0;
            for (QRgb c : box) {
                low = std::min(low, channel(c, which));
                high = std::max(high, channel(c, which));
            }
            if (high - low > range) {
                range = high - low;
                best = which;
            }
        }
        return best;
    };

    while (boxes.size() < 256) {
        int chosen = -1, chosenRange = 0, chosenChannel = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[std::size_t(i)].size() < 2)
                continue;
            int range = 0;
            const int which = widest(boxes[std::size_t(i)], range);
            // The strict comparison with a start of 0 passes over boxes of a single colour. When
            // only such boxes are left, chosen stays -1 and the loop ends with fewer than 256.
            if (range > chosenRange) {
                chosen = i;
                chosenRange = range;
                chosenChannel = which;
            }
        }
        if (chosen < 0)
            break;
        Box &box = boxes[std::size_t(chosen)];
        std::sort(box.begin(), box.end(),
                  [&](QRgb a, QRgb b) { return channel(a, chosenChannel) < channel(b, chosenChannel); });
        // The split is by count: 5 pixels become 2 and 3, and since a box has at least two,
        // neither half is empty. The push comes last because it may move the boxes and leave the
        // reference dangling.
        Box upper(box.begin() + std::ptrdiff_t(box.size() / 2), box.end());
        box.resize(box.size() / 2);
        boxes.push_back(std::move(upper));
    }

    std::vector<QRgb> palette;
    for (const Box &box : boxes) {
        long r = 0, g = 0, b = 0;
        for (QRgb c : box) {
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
        const long n = long(box.size());
        // Adding n / 2 rounds to the nearest: a sum of 11 over 4 pixels gives 3, not 2.
        palette.push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    std::sort(palette.begin(), palette.end(), [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
    // Missing entries are filled with black after the sort, so they sit at the end; 256 is the
    // size writeBmp demands for 8 bits.
    palette.resize(256, qRgb(0, 0, 0));
    return palette;
}

std::uint8_t nearest(const std::vector<QRgb> &palette, QRgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = qRed(colour) - qRed(palette[std::size_t(i)]);
        const int dg = qGreen(colour) - qGreen(palette[std::size_t(i)]);
        const int db = qBlue(colour) - qBlue(palette[std::size_t(i)]);
        // Green counts most, as the eye is most sensitive to it: a difference of 10 adds 400 in
        // green, 200 in red and 100 in blue. The largest sum, 7 * 255 * 255, fits an int.
        const int distance = 2 * dr * dr + 4 * dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return std::uint8_t(best);
}

} // namespace

PalettedPicture drawHiddenPicture()
{
    const QImage scene = paintScene();
    // The indices stored below refer to the palette's order, so the palette must not be sorted or
    // changed afterwards.
    PalettedPicture picture{IndexedImage(kSize, kSize, 0), medianCutPalette(scene)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            picture.image.set(x, y, nearest(picture.palette, scene.pixel(x, y)));
    return picture;
}
