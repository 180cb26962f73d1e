/*
 * Draws the two white shapes once each: a function-local static holds the sprite, so repeated
 * calls share it.
 */
#include "content/scenes/ReviewSprites.h"

#include <cmath>

#include "content/scenes/SpritePainter.h"

namespace metro::content {

std::shared_ptr<const eng::Sprite> ReviewSprites::Star() {
    constexpr float kSize = 64.0f;
    static const auto sprite = SpritePainter::Deferred({kSize, kSize}, 1.0f, [](SpritePainter& p) {
        constexpr float kOuter = 31.0f, kInner = 12.5f;
        // The centre is lowered by 1.5 because the star reaches 31 one way from it but only about
        // 25 the other: it spans y from about 5.4 to 61.5 of the 64.
        const eng::Vector2 c{kSize / 2, kSize / 2 - 1.5f};
        eng::Vector2 outer[5], inner[5];
        for (int k = 0; k < 5; ++k) {
            const float a = 3.14159265f / 2 + float(k) * 2 * 3.14159265f / 5;
            const float b = a + 3.14159265f / 5;
            outer[k] = {c.x + kOuter * std::cos(a), c.y + kOuter * std::sin(a)};
            inner[k] = {c.x + kInner * std::cos(b), c.y + kInner * std::sin(b)};
        }
        // The star as its inner pentagon and a triangle on each side: all convex pieces.
        p.Polygon(inner, eng::Color::white());
        for (int k = 0; k < 5; ++k) {
            // The inner corners on either side of tip k are k and k - 1; adding 4 instead keeps k
            // = 0 from indexing -1.
            const eng::Vector2 tip[3] = {outer[k], inner[k], inner[(k + 4) % 5]};
            p.Polygon(tip, eng::Color::white());
        }
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> ReviewSprites::Dot() {
    static const auto sprite = SpritePainter::Deferred({32, 32}, 1.0f, [](SpritePainter& p) {
        p.Circle({16, 16}, 15, eng::Color::white());
    });
    return sprite;
}

}  // namespace metro::content
