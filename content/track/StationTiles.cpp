#include "content/track/StationTiles.h"

#include <cstdint>
#include <vector>

namespace metro::content {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kGrout{0xa8, 0xa5, 0x9e};
constexpr Rgb kFace{0xf2, 0xf0, 0xea};
constexpr Rgb kLit{0xff, 0xff, 0xfc};    // the bevel catching the lamps above
constexpr Rgb kShade{0xcf, 0xcc, 0xc4};  // the bevel turned away from them

std::shared_ptr<const eng::Texture2D> Make() {
    constexpr int n = StationTiles::kPixels;
    constexpr int w = n / StationTiles::kAcross, h = n / StationTiles::kUp;
    constexpr int grout = 1, bevel = 2;
    std::vector<std::uint8_t> rgba(std::size_t(n * n * 4));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Position inside its tile; the grout runs along each tile's right and bottom.
            const int tx = x % w, ty = y % h;
            Rgb c = kFace;
            if (tx >= w - grout || ty >= h - grout)
                c = kGrout;
            else if (ty < bevel || tx < bevel)
                c = kLit;  // rows are stored top first: small ty is the tile's top edge
            else if (ty >= h - grout - bevel || tx >= w - grout - bevel)
                c = kShade;
            std::uint8_t* p = &rgba[std::size_t((y * n + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    auto texture = std::make_shared<eng::Texture2D>();
    texture->SetPixels(n, n, rgba);
    texture->SetReadable(false);  // only drawn
    return texture;
}

}  // namespace

std::shared_ptr<const eng::Texture2D> StationTiles::Texture() {
    static const std::shared_ptr<const eng::Texture2D> texture = Make();
    return texture;
}

}  // namespace metro::content
