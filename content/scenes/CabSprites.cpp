#include "content/scenes/CabSprites.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/platform/Texture2D.h"

namespace metro::content {

namespace {

constexpr int kSize = 64;

// A square picture whose pixel (x, y) (y up) is opaque white where `inside` holds.
std::shared_ptr<const eng::Sprite> Draw(const std::function<bool(int, int)>& inside) {
    std::vector<std::uint8_t> rgba(std::size_t(kSize * kSize * 4), 0);
    for (int row = 0; row < kSize; ++row) {
        const int y = kSize - 1 - row;  // the texture's top row first
        for (int x = 0; x < kSize; ++x) {
            if (!inside(x, y)) continue;
            std::uint8_t* p = &rgba[std::size_t((row * kSize + x) * 4)];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    auto texture = std::make_shared<eng::Texture2D>();
    texture->SetPixels(kSize, kSize, rgba);
    return eng::Sprite::Create(texture, eng::Rect{0, 0, float(kSize), float(kSize)});
}

bool Frame(int x, int y) {
    return x < 4 || x >= kSize - 4 || y < 4 || y >= kSize - 4;
}

}  // namespace

std::shared_ptr<const eng::Sprite> CabSprites::DoorsClosed() {
    static const auto sprite = Draw([](int x, int y) {
        const bool leaf = y >= 10 && y < kSize - 10 && x >= 12 && x < kSize - 12 &&
                          x != kSize / 2 - 1 && x != kSize / 2;
        return Frame(x, y) || leaf;
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::DoorsOpen() {
    static const auto sprite = Draw([](int x, int y) {
        const bool leaf =
            y >= 10 && y < kSize - 10 && ((x >= 6 && x < 16) || (x >= kSize - 16 && x < kSize - 6));
        return Frame(x, y) || leaf;
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Dial() {
    static const auto sprite = Draw([](int x, int y) {
        const float dx = float(x) - kSize / 2.0f + 0.5f, dy = float(y) - kSize / 2.0f + 0.5f;
        return dx * dx + dy * dy <= float(kSize * kSize) / 4.0f;
    });
    return sprite;
}

}  // namespace metro::content
