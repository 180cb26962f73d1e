#include "content/menu/MenuSprites.h"

#include <algorithm>
#include <cmath>

#include "content/menu/PaintedSprite.h"
#include "engine/core/Color.h"

namespace metro::content {

namespace {

using eng::Color;

// 128 texture pixels at 200 per unit: 64 canvas units, crisp up to twice the reference size.
constexpr int kSize = 128;
constexpr float kPixelsPerUnit = 200.0f;
constexpr float kRadius = 36.0f;  // pixels
constexpr eng::SpriteBorder kBorder{48, 48, 48, 48};

// Signed distance from the edge of a rounded box of half size `half` (negative inside).
float BoxDistance(float x, float y, float half, float radius) {
    const float qx = std::fabs(x) - half + radius;
    const float qy = std::fabs(y) - half + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

Color White(float alpha) {
    return Color(1, 1, 1, std::clamp(alpha, 0.0f, 1.0f));
}

}  // namespace

std::shared_ptr<const eng::Sprite> MenuSprites::RoundedBox() {
    static const auto s = PaintSprite(
        kSize, kSize,
        [](float x, float y) { return White(0.5f - BoxDistance(x, y, kSize / 2.0f, kRadius)); },
        kPixelsPerUnit, kBorder);
    return s;
}

std::shared_ptr<const eng::Sprite> MenuSprites::RoundedRim() {
    static const auto s = PaintSprite(
        kSize, kSize,
        [](float x, float y) {
            const float d = BoxDistance(x, y, kSize / 2.0f, kRadius);
            constexpr float kWidth = 6.0f;
            return White(std::min(0.5f - d, d + kWidth + 0.5f));
        },
        kPixelsPerUnit, kBorder);
    return s;
}

std::shared_ptr<const eng::Sprite> MenuSprites::Shadow() {
    static const auto s = PaintSprite(
        kSize, kSize,
        [](float x, float y) {
            // A box 40 pixels in from the edge, its darkness fading out over those pixels.
            const float d = BoxDistance(x, y, kSize / 2.0f - 40.0f, kRadius);
            const float t = std::clamp(1.0f - d / 40.0f, 0.0f, 1.0f);
            return Color(0, 0, 0, t * t * (3.0f - 2.0f * t));
        },
        kPixelsPerUnit, kBorder);
    return s;
}

std::shared_ptr<const eng::Sprite> MenuSprites::Glow() {
    static const auto s = PaintSprite(kSize, kSize, [](float x, float y) {
        const float t = std::clamp(1.0f - std::hypot(x, y) / (kSize / 2.0f), 0.0f, 1.0f);
        return White(t * t);
    });
    return s;
}

std::shared_ptr<const eng::Sprite> MenuSprites::FadeDown() {
    static const auto s = PaintSprite(4, kSize, [](float, float y) {
        // 1 at the top, nothing in the lowest third, so that its lower edge never shows.
        const float t = std::clamp((0.5f + y / kSize - 0.35f) / 0.65f, 0.0f, 1.0f);
        return White(t * t);
    });
    return s;
}

}  // namespace metro::content
