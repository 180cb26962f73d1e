// Which sprites the interface bakes: one that draws the same (same key) on two frames running
// is baked into the first layer where it overlaps no other bake, then drawn from there; one
// that keeps changing is never baked; a bake not drawn on a frame is forgotten, which frees
// its pixels; empty sprites and sprites over every layer's bakes draw as usual.
#include <gtest/gtest.h>

#include "engine/backends/gl/SpriteBakes.h"

namespace {

using eng::gl::SpriteBakes;
using Use = SpriteBakes::Use;

TEST(SpriteBakesTest, SteadySpritesAreBakedWhereALayerHasRoomAndForgottenOnceGone) {
    SpriteBakes bakes;
    const SpriteBakes::Box a{0, 0, 10, 10}, overA{5, 5, 15, 15}, apart{20, 0, 30, 10};
    int layer = -1;
    bakes.BeginFrame();
    EXPECT_EQ(bakes.Place(1, a, layer), Use::Draw) << "first seen";
    EXPECT_EQ(bakes.Place(2, overA, layer), Use::Draw);
    EXPECT_EQ(bakes.Place(3, apart, layer), Use::Draw);
    bakes.BeginFrame();
    EXPECT_EQ(bakes.Place(1, a, layer), Use::Bake);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(bakes.Place(2, overA, layer), Use::Bake);
    EXPECT_EQ(layer, 1) << "over the first: the next layer";
    EXPECT_EQ(bakes.Place(3, apart, layer), Use::Bake);
    EXPECT_EQ(layer, 0) << "beside it: the same layer";
    bakes.BeginFrame();
    EXPECT_EQ(bakes.Place(1, a, layer), Use::Ready);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(bakes.Place(2, overA, layer), Use::Ready);
    EXPECT_EQ(layer, 1);
    // Sprite 3 is not drawn this frame: forgotten at the next one.
    EXPECT_EQ(bakes.count(), 3u);
    bakes.BeginFrame();
    EXPECT_EQ(bakes.count(), 2u);
    EXPECT_EQ(bakes.Place(3, apart, layer), Use::Draw) << "forgotten: seen anew";

    // A sprite whose key changes every frame (a moving lever) never bakes.
    for (std::uint64_t key = 100; key < 104; ++key) {
        bakes.BeginFrame();
        EXPECT_EQ(bakes.Place(key, apart, layer), Use::Draw);
    }
    // An empty one never does either.
    bakes.BeginFrame();
    EXPECT_EQ(bakes.Place(7, {3, 3, 3, 9}, layer), Use::Draw);
    bakes.BeginFrame();
    EXPECT_EQ(bakes.Place(7, {3, 3, 3, 9}, layer), Use::Draw);
}

TEST(SpriteBakesTest, ASpriteOverEveryLayersBakesDrawsAsUsual) {
    SpriteBakes bakes;
    const SpriteBakes::Box box{0, 0, 10, 10};
    int layer = -1;
    for (int frame = 0; frame < 3; ++frame) {
        bakes.BeginFrame();
        for (std::uint64_t key = 1; key <= std::uint64_t(SpriteBakes::kLayers) + 1; ++key) {
            const Use use = bakes.Place(key, box, layer);
            if (frame == 1) {
                EXPECT_EQ(use, key <= std::uint64_t(SpriteBakes::kLayers) ? Use::Bake : Use::Draw)
                    << key;
                if (use == Use::Bake) {
                    EXPECT_EQ(layer, int(key) - 1);
                }
            }
        }
    }
    bakes.Clear();
    EXPECT_EQ(bakes.count(), 0u);
    bakes.BeginFrame();
    EXPECT_EQ(bakes.Place(1, box, layer), Use::Draw) << "cleared: seen anew";
}

}  // namespace
