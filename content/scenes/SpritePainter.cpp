/*
 * Rasterises shapes into a float buffer and converts that buffer to 8-bit texture pixels. The
 * public shape methods describe themselves to Shape() as bounds, a distance function and a colour
 * function, and Shape() blends the covered pixels over what is already there. Pixels() then hands
 * the buffer to Straight(), which divides the alpha out, gives undrawn pixels a colour and flips
 * the rows. ToSprite() wraps the result, with SpriteOf() converting units to pixels by the same
 * scale the shapes were drawn at.
 */
#include "content/scenes/SpritePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/platform/Texture2D.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::Vector2;

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Degrees counter-clockwise from straight up of the direction from the centre to p, 0..360.
float AngleOf(Vector2 d) {
    // Passing -x first and y second puts zero at straight up and makes angles grow to the left:
    // (-1, 0) gives 90, while (1, 0) gives -90 and so 270.
    float a = std::atan2(-d.x, d.y) * eng::Mathf::Rad2Deg;
    return a < 0.0f ? a + 360.0f : a;
}

// Signed distance from the edge of a rounded box (negative inside).
float BoxDistance(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    // Measures from a box shrunk by the radius, then takes the radius off again, which rounds the
    // corners. With a half width of 10 and radius 3, a point 10 to the right at mid-height has qx
    // = 3 and a negative qy, so the result is 3 - 3 = 0, on the edge.
    const float qx = std::fabs(p.x - centre.x) - half.x + radius;
    const float qy = std::fabs(p.y - centre.y) - half.y + radius;
    const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

SpritePainter::SpritePainter(Vector2 size, float scale) : SpritePainter(SizeOnly{}, size, scale) {
    rgba_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0.0f);
}

// Leaves rgba_ empty, so a painter built this way can give its size and scale but must not be
// drawn on. Each side is at least one pixel, even where the size rounds to 0.
SpritePainter::SpritePainter(SizeOnly, Vector2 size, float scale)
    : width_(std::max(1, int(std::lround(size.x * scale)))),
      height_(std::max(1, int(std::lround(size.y * scale)))),
      scale_(scale) {}

template <class Distance, class Paint>
void SpritePainter::Shape(Vector2 min, Vector2 max, Distance distance, Paint color) {
    const float pad = 1.5f / scale_;  // the soft edge reaches half a pixel out
    // The bounds are clipped to the picture, so shapes may hang over its edges; one wholly outside
    // leaves an empty range and draws nothing.
    const int x0 = std::max(0, int(std::floor((min.x - pad) * scale_)));
    const int y0 = std::max(0, int(std::floor((min.y - pad) * scale_)));
    const int x1 = std::min(width_ - 1, int(std::ceil((max.x + pad) * scale_)));
    const int y1 = std::min(height_ - 1, int(std::ceil((max.y + pad) * scale_)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vector2 p{(float(x) + 0.5f) / scale_, (float(y) + 0.5f) / scale_};
            // The distance is turned into pixels, so the soft edge is one pixel wide at any scale:
            // a pixel centre on the edge gets 0.5, one a quarter pixel inside 0.75, one half a
            // pixel outside 0.
            const float cover = std::clamp(0.5f - distance(p) * scale_, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const Color c = color(p);
            const float a = c.a * cover;
            float* px = &rgba_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
            // Colour is stored multiplied by alpha: white at half cover over an empty pixel leaves
            // 0.5 in all four channels, and Straight() later divides it back to white at alpha
            // 0.5.
            px[0] = c.r * a + px[0] * (1.0f - a);
            px[1] = c.g * a + px[1] * (1.0f - a);
            px[2] = c.b * a + px[2] * (1.0f - a);
            px[3] = a + px[3] * (1.0f - a);
        }
    }
}

void SpritePainter::Circle(Vector2 c, float r, Color color) {
    ShadedCircle(c, r, color, color);
}

void SpritePainter::ShadedCircle(Vector2 c, float r, Color inner, Color outer) {
    Shape(
        c - Vector2{r, r}, c + Vector2{r, r}, [=](Vector2 p) { return Length(p - c) - r; },
        [=](Vector2 p) { return Color::Lerp(inner, outer, Length(p - c) / r); });
}

void SpritePainter::LitCircle(Vector2 c, float r, Color top, Color bottom) {
    // The shade runs by height alone: with c.y = 10 and r = 4, the share is 0 at y = 14, 0.5 at 10
    // and 1 at 6.
    Shape(
        c - Vector2{r, r}, c + Vector2{r, r}, [=](Vector2 p) { return Length(p - c) - r; },
        [=](Vector2 p) { return Color::Lerp(top, bottom, (c.y + r - p.y) / (2.0f * r)); });
}

void SpritePainter::Ring(Vector2 c, float outer, float inner, Color color) {
    // A ring is a band around its middle radius: outer 10 and inner 8 give mid 9 and half 1, so
    // the distance is -1 at radius 9, 0 at 10 and 1 at 7.
    const float mid = (outer + inner) / 2.0f, half = (outer - inner) / 2.0f;
    Shape(
        c - Vector2{outer, outer}, c + Vector2{outer, outer},
        [=](Vector2 p) { return std::fabs(Length(p - c) - mid) - half; },
        [=](Vector2) { return color; });
}

void SpritePainter::Arc(Vector2 c, float outer, float inner, float from, float to, Color color) {
    // The sweep runs from the smaller number to the larger, so an arc over the top must be given
    // as -10 to 10 or 350 to 370; 350 to 10 becomes the long way round, 10 to 350.
    if (to < from) std::swap(from, to);
    const float mid = (outer + inner) / 2.0f, half = (outer - inner) / 2.0f;
    auto dir = [](float deg) {
        const float a = deg * eng::Mathf::Deg2Rad;
        return Vector2{-std::sin(a), std::cos(a)};
    };
    const Vector2 ends[2] = {c + dir(from) * mid, c + dir(to) * mid};
    Shape(
        c - Vector2{outer, outer}, c + Vector2{outer, outer},
        [=](Vector2 p) {
            // For an arc from -45 to 90, a pixel at 330 degrees exceeds -45 + 360 = 315 and
            // becomes -30, which lies within the sweep.
            float a = AngleOf(p - c);
            // Bring the angle into the arc's turn, whichever way round it was given.
            while (a < from) a += 360.0f;
            while (a > from + 360.0f) a -= 360.0f;
            if (a <= to) return std::fabs(Length(p - c) - mid) - half;
            // Outside the sweep: the flat ends, by the distance to the nearer end's centre
            // line (square caps).
            const float d0 = Length(p - ends[0]), d1 = Length(p - ends[1]);
            return std::min(d0, d1) - half;
        },
        [=](Vector2) { return color; });
}

void SpritePainter::Line(Vector2 a, Vector2 b, float w, Color color) {
    const float h = w / 2.0f;
    const Vector2 ab = b - a;
    // The floor keeps the division below valid when a equals b; t is then 0 and the stroke is a
    // dot of diameter w.
    const float len2 = std::max(1e-12f, ab.x * ab.x + ab.y * ab.y);
    Shape(
        Vector2{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h},
        Vector2{std::max(a.x, b.x) + h, std::max(a.y, b.y) + h},
        [=](Vector2 p) {
            const Vector2 ap = p - a;
            // Clamping t to the segment is what rounds the ends: from (0, 0) to (10, 0), the point
            // (12, 0) gives 1.2, cut to 1, and is measured from b.
            const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f);
            return Length(ap - ab * t) - h;
        },
        [=](Vector2) { return color; });
}

void SpritePainter::RoundRect(Vector2 min, Vector2 max, float radius, Color top, Color bottom) {
    const Vector2 centre = (min + max) * 0.5f;
    const Vector2 half = (max - min) * 0.5f;
    // A radius larger than the box allows is cut to half its shorter side: a 40 by 10 box asked
    // for 20 gets 5, and its short ends become half circles.
    radius = std::min({radius, half.x, half.y});
    Shape(
        min, max, [=](Vector2 p) { return BoxDistance(p, centre, half, radius); },
        [=](Vector2 p) {
            return Color::Lerp(top, bottom, (max.y - p.y) / std::max(1e-6f, max.y - min.y));
        });
}

void SpritePainter::RoundRing(Vector2 min, Vector2 max, float radius, float width, Color color) {
    const Vector2 centre = (min + max) * 0.5f;
    const Vector2 half = (max - min) * 0.5f;
    radius = std::min({radius, half.x, half.y});
    Shape(
        min, max,
        [=](Vector2 p) {
            const float d = BoxDistance(p, centre, half, radius);
            // Cuts the inside out of the box: with width 2, d = -1 stays -1 within the rim, while
            // d = -3 becomes 1, in the hollow.
            return std::max(d, -d - width);
        },
        [=](Vector2) { return color; });
}

void SpritePainter::Polygon(std::span<const Vector2> corners, Color color) {
    if (corners.size() < 3) return;
    Vector2 min = corners[0], max = corners[0];
    float area = 0.0f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
        min = {std::min(min.x, a.x), std::min(min.y, a.y)};
        max = {std::max(max.x, a.x), std::max(max.y, a.y)};
        // Sums to twice the signed area, of which only the sign is used: a unit square gives 2
        // counter-clockwise and -2 clockwise.
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area < 0.0f ? -1.0f : 1.0f;  // counter-clockwise: inside on the left
    std::vector<Vector2> pts(corners.begin(), corners.end());
    Shape(
        min, max,
        [pts, sign](Vector2 p) {
            // The farthest of the edges' half-planes: exact inside and along the edges,
            // which is all the soft edge needs.
            float d = -1e30f;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
                const Vector2 e = b - a;
                const float len = std::max(1e-12f, Length(e));
                // The cross product over the edge length is the distance to that edge's line,
                // positive inside for either winding. The largest negated value wins, so a point
                // must be inside all the edges, which is why the polygon has to be convex.
                // Neighbouring corners must differ: a zero-length edge gives 0 and holds d at 0 or
                // above.
                const float cross = (e.x * (p.y - a.y) - e.y * (p.x - a.x)) * sign / len;
                d = std::max(d, -cross);
            }
            return d;
        },
        [=](Vector2) { return color; });
}

std::vector<std::uint8_t> SpritePainter::Pixels() const& {
    // Works on a copy, so the painter keeps its premultiplied buffer and can be drawn on further.
    std::vector<float> rgba = rgba_;
    return Straight(rgba, width_, height_);
}

std::vector<std::uint8_t> SpritePainter::Pixels() && {
    // Overwrites the painter's own buffer with straight colours, so nothing may be drawn on it
    // afterwards.
    return Straight(rgba_, width_, height_);
}

std::vector<std::uint8_t> SpritePainter::Straight(std::vector<float>& rgba, int width, int height) {
    const std::size_t n = std::size_t(width) * std::size_t(height);
    // Straight colours, in place of the premultiplied ones. Where nothing was drawn take the
    // colour of a drawn neighbour (further out, the picture's average colour), so the smooth
    // filtering of a rim blends toward the rim's own colour and not toward black.
    std::vector<char> known(n, 0);
    double average[3] = {0, 0, 0};
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float a = rgba[i * 4 + 3];
        // Alpha this small rounds to 0 in the output anyway, and dividing by it would only magnify
        // rounding noise.
        if (a <= 1e-4f) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            rgba[i * 4 + k] = rgba[i * 4 + k] / a;
            average[k] += double(rgba[i * 4 + k]);
        }
        known[i] = 1;
        ++drawn;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (known[i]) continue;
            float sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const std::size_t j = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (known[j] != 1) continue;
                    for (std::size_t k = 0; k < 3; ++k) sum[k] += rgba[j * 4 + k];
                    ++count;
                }
            }
            // Only the three colours are filled; alpha keeps its value, so these pixels stay
            // invisible. With nothing drawn at all, the colour is 0.
            for (std::size_t k = 0; k < 3; ++k)
                rgba[i * 4 + k] =
                    count ? sum[k] / float(count) : float(drawn ? average[k] / double(drawn) : 0.0);
            known[i] = 2;  // filled in, not drawn: not a source for its neighbours
        }
    }
    std::vector<std::uint8_t> out(n * 4);
    auto byte = [](float v) {
        return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;  // the texture's top row first
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            std::uint8_t* p = &out[(std::size_t(row) * std::size_t(width) + std::size_t(x)) * 4];
            for (std::size_t k = 0; k < 4; ++k) p[k] = byte(rgba[i * 4 + k]);
        }
    }
    return out;
}

std::shared_ptr<const eng::Sprite> SpritePainter::ToSprite(float border) const {
    auto texture = std::make_shared<eng::Texture2D>();
    texture->SetPixels(width_, height_, Pixels());
    return SpriteOf(std::move(texture), border);
}

std::shared_ptr<const eng::Sprite> SpritePainter::SpriteOf(std::shared_ptr<eng::Texture2D> texture,
                                                           float border) const {
    texture->SetReadable(false);  // only drawn
    const float b = border * scale_;
    // Pixels per unit grow with the scale, so resolution doesn't alter the shown size: 50 units at
    // scale 2 are 100 pixels at 200 per unit, and at scale 1 they are 50 at 100.
    return eng::Sprite::Create(texture, eng::Rect{0, 0, float(width_), float(height_)},
                               {0.5f, 0.5f}, 100.0f * scale_, eng::SpriteBorder{b, b, b, b});
}

}  // namespace metro::content
