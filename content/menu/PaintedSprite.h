#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/platform/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace metro::content {

// A picture painted in code: `paint(x, y)` gives the colour of the pixel whose centre is at
// (x, y), measured from the picture's centre with +Y up; alpha 0 where nothing is drawn. The
// pixels are painted when first needed (a headless ride never needs them), maybe on another
// thread: `paint` holds what it uses by value.
template <class Paint>
std::shared_ptr<const eng::Sprite> PaintSprite(int width, int height, Paint paint,
                                               float pixelsPerUnit = 100.0f,
                                               eng::SpriteBorder border = {}) {
    auto texture = eng::Texture2D::Painted(width, height, [width, height, paint] {
        std::vector<std::uint8_t> rgba(std::size_t(width * height * 4), 0);
        const float halfW = float(width) / 2.0f, halfH = float(height) / 2.0f;
        for (int row = 0; row < height; ++row) {
            const int y = height - 1 - row;  // the texture's top row first
            for (int x = 0; x < width; ++x) {
                const eng::Color c = paint(float(x) + 0.5f - halfW, float(y) + 0.5f - halfH);
                std::uint8_t* p = &rgba[std::size_t((row * width + x) * 4)];
                p[0] = std::uint8_t(std::lround(c.r * 255.0f));
                p[1] = std::uint8_t(std::lround(c.g * 255.0f));
                p[2] = std::uint8_t(std::lround(c.b * 255.0f));
                p[3] = std::uint8_t(std::lround(c.a * 255.0f));
            }
        }
        return rgba;
    });
    texture->SetReadable(false);  // only drawn
    return eng::Sprite::Create(texture, eng::Rect{0, 0, float(width), float(height)}, {0.5f, 0.5f},
                               pixelsPerUnit, border);
}

}  // namespace metro::content
