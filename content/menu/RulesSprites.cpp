/*
 * Draws the small pictures of the rules and the menu as functions that give a colour for a point,
 * with +Y up. A shape goes through Picture, directly or by way of Badge or LinePicture, which
 * smooths its edges and passes it to PaintSprite. A method's function-local static keeps the
 * sprite, so later calls share it. Painting may happen long after the call, so the helpers capture
 * their colours and shapes by value. Coordinates run from -32 to 32, and where shapes overlap the
 * first matching test wins.
 */
#include "content/menu/RulesSprites.h"

#include <algorithm>
#include <cmath>

#include "content/menu/PaintedSprite.h"
#include "engine/core/Color.h"

namespace metro::content {

namespace {

using eng::Color;
constexpr int kSize = 64;     // the pictures are drawn on a 64-unit square, centre at 0
constexpr int kPixels = 128;  // and stored at this many pixels a side
constexpr int kSamples = 4;   // per pixel and axis, so that edges come out smooth
constexpr float kUnit = float(kSize) / float(kPixels);  // picture units per pixel

// A square picture, `paint(x, y)` from its centre in picture units. Each pixel averages
// kSamples² points of the drawing (weighted by their alpha, so that a rim's colour does not
// darken against the transparent outside).
template <class Paint>
std::shared_ptr<const eng::Sprite> Picture(Paint paint) {
    // px and py are in pixels from the centre; the samples sit at -0.375, -0.125, 0.125 and 0.375
    // of a pixel around them, then kUnit turns pixels into picture units.
    return PaintSprite(kPixels, kPixels, [paint](float px, float py) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int i = 0; i < kSamples; ++i)
            for (int j = 0; j < kSamples; ++j) {
                const float dx = (float(i) + 0.5f) / kSamples - 0.5f;
                const float dy = (float(j) + 0.5f) / kSamples - 0.5f;
                const Color c = paint((px + dx) * kUnit, (py + dy) * kUnit);
                r += c.r * c.a;
                g += c.g * c.a;
                b += c.b * c.a;
                a += c.a;
            }
        // Nothing was hit, and dividing by a would divide by zero.
        if (a <= 0.0f) return Color::clear();
        // Colour is divided by the alpha sum, coverage by the sample count: with 8 of 16 samples
        // opaque red, the pixel is full red at alpha 0.5.
        return Color(r / a, g / a, b / a, a / float(kSamples * kSamples));
    });
}

float Radius(float x, float y) {
    return std::sqrt(x * x + y * y);
}
const Color kNone = Color::clear();

// A round badge with a coloured rim, for the achievements.
template <class Inside>
std::shared_ptr<const eng::Sprite> Badge(Color rim, Inside inside) {
    // The rim takes radii 27 to 31. `inside` is asked for the whole disc within, so it has to
    // return a background colour too, not just its symbol.
    return Picture([=](float x, float y) {
        const float r = Radius(x, y);
        if (r > 31.0f) return kNone;
        if (r > 27.0f) return rim;
        return inside(x, y);
    });
}

// A strip of line with three stations on it.
std::shared_ptr<const eng::Sprite> LinePicture(Color line, Color stop) {
    return Picture([=](float x, float y) {
        // Stations are tested before the strip so that their discs, 9 units in radius, lie over
        // its 8-unit thickness.
        for (float cx : {-20.0f, 0.0f, 20.0f})
            if (Radius(x - cx, y) <= 9.0f) return Radius(x - cx, y) <= 5.0f ? stop : line;
        return std::fabs(y) <= 4.0f && std::fabs(x) <= 28.0f ? line : kNone;
    });
}

}  // namespace

std::shared_ptr<const eng::Sprite> RulesSprites::Lamp() {
    static const auto s =
        Picture([](float x, float y) { return Radius(x, y) <= 30.0f ? Color::white() : kNone; });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::LimitSign() {
    static const auto s = Picture([](float x, float y) {
        const float r = Radius(x, y);
        if (r > 31.0f) return kNone;
        return r > 24.0f ? Color::Hex(0xd81e1e) : Color::white();
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::Coin() {
    static const auto s = Picture([](float x, float y) {
        const float r = Radius(x, y);
        if (r > 30.0f) return kNone;
        // The rim and an upright bar, 8 by 30 units, share the darker gold.
        if (r > 25.0f || (std::fabs(x) < 4.0f && std::fabs(y) < 15.0f)) return Color::Hex(0xc98a12);
        return Color::Hex(0xf2c230);
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::Lock() {
    static const auto s = Picture([](float x, float y) {
        const bool body = std::fabs(x) <= 18.0f && y >= -24.0f && y <= 4.0f;
        // The shackle is the upper half of a ring centred on the body's top edge, y = 4.
        const float r = Radius(x, y - 4.0f);
        const bool shackle = y > 4.0f && r >= 9.0f && r <= 15.0f;
        const bool hole = Radius(x, y + 10.0f) <= 4.0f;
        // Tested first, since the keyhole lies inside the body and would otherwise be covered by
        // it.
        if (hole) return Color::Hex(0x30302c);
        return body || shackle ? Color::Hex(0xd9d6cc) : kNone;
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::LineOpen() {
    static const auto s = LinePicture(Color::Hex(0x2f9e44), Color::white());
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::LineClosed() {
    static const auto s = LinePicture(Color::Hex(0x6b6b6b), Color::Hex(0x3a3a3a));
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::CarefulDriver() {
    // A shield.
    static const auto s = Badge(Color::Hex(0x2f9e44), [](float x, float y) {
        // Full width down to y = -4, then one unit narrower on either side per unit of height:
        // half width 8 at y = -12, and a point at y = -20.
        const bool shield =
            y <= 16.0f && y >= -20.0f && std::fabs(x) <= 16.0f - std::max(0.0f, -y - 4.0f);
        return shield ? Color::Hex(0x2f9e44) : Color::Hex(0x1b2a1f);
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::OnTarget() {
    // Rings of a target.
    static const auto s = Badge(Color::Hex(0xd81e1e), [](float x, float y) {
        // Truncation gives bands 6 units wide, red at the even numbers. The fifth, from 24 to 27,
        // is red like the rim and merges with it.
        const int ring = int(Radius(x, y) / 6.0f);
        return ring % 2 == 0 ? Color::Hex(0xd81e1e) : Color::white();
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::SpeedLover() {
    // A lightning bolt.
    static const auto s = Badge(Color::Hex(0xf2c230), [](float x, float y) {
        // Both strokes lean right by half a unit per unit of height and are 12 wide. The lower
        // one's centre line lies 14 units further right, which makes the bolt's step.
        const bool upper =
            y >= 0.0f && y <= 22.0f && x >= -8.0f + y * 0.5f - 6.0f && x <= -8.0f + y * 0.5f + 6.0f;
        const bool lower =
            y <= 2.0f && y >= -22.0f && x >= 6.0f + y * 0.5f - 6.0f && x <= 6.0f + y * 0.5f + 6.0f;
        return upper || lower ? Color::Hex(0xf2c230) : Color::Hex(0x23262d);
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::StationCollector() {
    // The metro's "M".
    static const auto s = Badge(Color::Hex(0x1c64c8), [](float x, float y) {
        const float ax = std::fabs(x);
        const bool legs = ax >= 12.0f && ax <= 18.0f && std::fabs(y) <= 16.0f;
        // Using |x| mirrors one slanted stroke into both arms. Its centre line runs from 0 at y =
        // -6 to 12.1 at y = 16, where it meets the legs' inner edge.
        const bool v = y <= 16.0f && y >= -6.0f && std::fabs(ax - (y + 6.0f) * 0.55f) <= 3.5f;
        return legs || v ? Color::white() : Color::Hex(0x1c64c8);
    });
    return s;
}

std::shared_ptr<const eng::Sprite> RulesSprites::MoneyMaker() {
    // A stack of coins.
    static const auto s = Badge(Color::Hex(0xc98a12), [](float x, float y) {
        // Coins 8 units high at a spacing of 10 leave 2 units of dark between them.
        for (float cy : {-12.0f, -2.0f, 8.0f})
            if (std::fabs(x) <= 15.0f && std::fabs(y - cy) <= 4.0f) return Color::Hex(0xf2c230);
        return Color::Hex(0x2b2414);
    });
    return s;
}

}  // namespace metro::content
