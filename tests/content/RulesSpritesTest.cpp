#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "content/menu/RulesSprites.h"
#include "engine/platform/Texture2D.h"

using metro::content::RulesSprites;

namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};

Pixel At(const eng::Texture2D& t, int x, int y) {
    const std::uint8_t* p = &t.pixels()[std::size_t((y * t.width() + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// The round pictures of the rules and the menu have soft rims: transparent corners, an
// opaque middle, and pixels part-covered in between — not the hard staircase of a picture
// that takes one sample per pixel.
TEST(RulesSprites, RoundPicturesHaveSoftRims) {
    const struct {
        const char* name;
        std::shared_ptr<const eng::Sprite> sprite;
    } cases[] = {
        {"Lamp", RulesSprites::Lamp()},
        {"LimitSign", RulesSprites::LimitSign()},
        {"Coin", RulesSprites::Coin()},
        {"CarefulDriver", RulesSprites::CarefulDriver()},
        {"OnTarget", RulesSprites::OnTarget()},
        {"SpeedLover", RulesSprites::SpeedLover()},
        {"StationCollector", RulesSprites::StationCollector()},
        {"MoneyMaker", RulesSprites::MoneyMaker()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.sprite && c.sprite->texture());
        const eng::Texture2D& t = *c.sprite->texture();
        const int w = t.width(), h = t.height();
        ASSERT_GE(w, 96) << "drawn finer than it is shown";
        EXPECT_EQ(At(t, 0, 0).a, 0);
        EXPECT_EQ(At(t, w - 1, h - 1).a, 0);
        EXPECT_EQ(At(t, w / 2, h / 2).a, 255);
        int soft = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t a = At(t, x, y).a;
                if (a > 0 && a < 255) ++soft;
            }
        EXPECT_GE(soft, w) << "the rim fades all round";
    }
}

// A rim pixel keeps the picture's colour and only loses alpha: averaging a white disc with
// the transparent outside must not grey its edge.
TEST(RulesSprites, RimPixelsKeepTheirColour) {
    const eng::Texture2D& t = *RulesSprites::Lamp()->texture();
    int checked = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const Pixel p = At(t, x, y);
            if (p.a == 0 || p.a == 255) continue;
            EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << x << "," << y;
            ++checked;
        }
    EXPECT_GE(checked, t.width());
}
