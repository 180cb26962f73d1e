/*
 * Tests the shop's parts without the menu scene. ShopFixture wires one engine row by hand over a
 * fresh store, and the tests call BuyClick directly, then compare the coins and level in memory,
 * the texts and the store, which must all change together or not at all. Levels are kept from 0 to
 * 9 and shown as 1 to 10.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menu/LevelPips.h"
#include "menu/UpgradeItem.h"
#include "tests/menu/MenuTestKit.h"

using namespace metro;
using metro::testing::FreshRun;

namespace {

// One shop row for the engine, over a store holding `saved`, shown when the shop opens.
struct ShopFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::MemoryPrefsStore* store = nullptr;
    UpgradeItem* row = nullptr;
    eng::Text* level = nullptr;
    eng::Text* price = nullptr;
    eng::Text* coins = nullptr;
    eng::GameObject* buy = nullptr;

    // A `memory_level` of -100 means "keep the saved level". Any other value is written after Init
    // and before the row starts, which puts even an impossible level in front of it.
    void Open(eng::PrefsStore::Values saved, int memory_level = -100) {
        store = &FreshRun(std::move(saved));
        StaticData::Init();
        if (memory_level != -100) StaticData::Upgrades[UpgradeType::Engine].level = memory_level;
        eng::GameObject& go = eng::GameObject::Create("Engine");
        // Kept inactive while it is put together, so that the row starts up only at
        // SetActive(true), with its labels and fields in place.
        go.SetActive(false);
        level = &eng::GameObject::Create("Level", &go.transform()).AddComponent<eng::Text>();
        buy = &eng::GameObject::Create("Buy", &go.transform());
        price = &eng::GameObject::Create("Price", &buy->transform()).AddComponent<eng::Text>();
        price->SetText("PRICE");  // the scene's text
        coins = &eng::GameObject::Create("Coins").AddComponent<eng::Text>();
        row = &go.AddComponent<UpgradeItem>([&](UpgradeItem& r) {
            r.type = UpgradeType::Engine;
            r.level_label = level;
            r.price_label = price;
            r.buy_button = buy;
            r.money = coins;
        });
        go.SetActive(true);
    }
    void TearDown() override { StaticData::Reset(); }
    int Level() const { return StaticData::Upgrades[UpgradeType::Engine].level; }
};

}  // namespace

TEST_F(ShopFixture, ABuyTakesThePriceRaisesTheLevelAndSaves) {
    // The price is 200 times the stored level plus one. At level 3 that is 800, so 5000 coins
    // become 4200, the label moves to LEVEL 5 and the next price is 1000.
    const struct {
        int gold, level;
        int level_after, gold_after;
        const char *level_text, *price_text;
        bool button;
    } cases[] = {
        {200, 0, 1, 0, "LEVEL 2", "400", true},  // exactly the price
        {5000, 3, 4, 4200, "LEVEL 5", "1000", true},
        {1800, 8, 9, 0, "LEVEL 10", "1800", false},  // the top: the price just paid stays
        {199, 0, 0, 199, "LEVEL 1", "200", true},    // too few coins
    };
    for (const auto& c : cases) {
        Open({{"gold", c.gold}, {"engine", c.level}});
        EXPECT_EQ(coins->text(), std::to_string(c.gold));
        EXPECT_EQ(row->GetPrice(), 200 * (c.level + 1));
        // Counted after Open, so that saves made while setting up do not matter.
        const int saves = store->saveCount();
        row->BuyClick();
        EXPECT_EQ(Level(), c.level_after) << c.gold;
        EXPECT_EQ(StaticData::gold, c.gold_after) << c.gold;
        EXPECT_EQ(level->text(), c.level_text) << c.gold;
        EXPECT_EQ(price->text(), c.price_text) << c.gold;
        EXPECT_EQ(buy->activeSelf(), c.button) << c.gold;
        EXPECT_EQ(coins->text(), std::to_string(c.gold_after)) << c.gold;
        const bool bought = c.level_after != c.level;
        EXPECT_EQ(store->saveCount(), saves + (bought ? 1 : 0))
            << "a refused purchase leaves the store alone";
        if (bought) {
            EXPECT_EQ(store->saved().at("gold"), c.gold_after);
            EXPECT_EQ(store->saved().at("engine"), c.level_after);
        }
    }
}

TEST_F(ShopFixture, ATrackAtItsTopHasNoBuyButtonFromTheStart) {
    // In the purchase test the row had written 1800 before it reached the top. Here it starts
    // there and never writes a price.
    Open({{"gold", 100000}, {"engine", 9}});
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_EQ(price->text(), "PRICE") << "the scene's text stays";
    EXPECT_EQ(level->text(), "LEVEL 10");
}

TEST_F(ShopFixture, ALevelBeyondTheTableIsNeverChargedOrLookedUp) {
    // 10 is the first level past the top, 57 is far beyond and -3 lies below the start. A price of
    // 0 does not mean free: coins and level stay as they are. The button is hidden only for levels
    // that are too high.
    for (int damaged : {57, 10, -3}) {
        Open({{"gold", 100000}}, damaged);
        EXPECT_EQ(row->GetPrice(), 0) << damaged;
        row->BuyClick();
        EXPECT_EQ(StaticData::gold, 100000) << damaged;
        EXPECT_EQ(Level(), damaged);
        EXPECT_EQ(buy->activeSelf(), damaged < 0) << damaged;
    }
}

TEST_F(ShopFixture, TheLevelMarksFollowTheTrack) {
    Open({{"gold", 5000}, {"engine", 2}});
    eng::GameObject& go = eng::GameObject::Create("Pips");
    std::vector<eng::Image*> images;
    go.AddComponent<LevelPips>([&](LevelPips& p) {
        p.type = UpgradeType::Engine;
        // Two more marks than there are levels, to see that the spare ones get disabled.
        for (int i = 0; i < 12; ++i) {
            images.push_back(
                &eng::GameObject::Create("Pip", &go.transform()).AddComponent<eng::Image>());
            p.pips.emplace_back(images.back());
        }
        p.lit = eng::Color::white();
        p.unlit = eng::Color::clear();
    });
    // Gives two counts: marks in the lit colour, and marks enabled at all.
    auto lit = [&] {
        int n = 0, shown = 0;
        for (eng::Image* i : images) {
            n += i->color() == eng::Color::white();
            shown += i->enabled();
        }
        return std::pair{n, shown};
    };
    EXPECT_EQ(lit(), (std::pair{3, 10})) << "level 3 of the ten; the two spare marks hidden";
    row->BuyClick();
    // The marks get a frame to pick up the new level, since BuyClick belongs to the row and has no
    // link to them.
    runtime.Step();
    EXPECT_EQ(lit(), (std::pair{4, 10}));
}
