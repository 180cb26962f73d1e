#include "content/scenes/MenuScene.h"

#include <memory>
#include <string>
#include <vector>

#include "content/menu/RulesSprites.h"
#include "content/scenes/GameData.h"
#include "content/scenes/UiBuild.h"
#include "content/services/ServicesContent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "menu/AchievementGroup.h"
#include "menu/AchivView.h"
#include "menu/LevelButton.h"
#include "menu/LineButton.h"
#include "menu/MenuBackKey.h"
#include "menu/MenuController.h"
#include "menu/UpgradeItem.h"
#include "rules/StaticData.h"
#include "services/ServicesSettings.h"
#include "track/DefaultDataDir.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector2;

const Color kBackground(0.05f, 0.07f, 0.11f, 1.0f);
const Color kPanel(0.1f, 0.12f, 0.17f, 0.95f);
const Color kButton(0.2f, 0.26f, 0.36f, 1.0f);
const Color kAccent(0.16f, 0.5f, 0.3f, 1.0f);
const Color kText(0.95f, 0.95f, 0.9f, 1.0f);
const Color kGold(1.0f, 0.82f, 0.2f, 1.0f);

constexpr int kLinesPerPage = 3;

// A full-screen panel, hidden until something shows it, with its title at the top.
eng::RectTransform& MenuPanel(std::string_view name, Transform& canvas, std::string_view title) {
    eng::RectTransform& p = ui::Stretch(name, canvas);
    ui::Fill(p, kBackground);
    if (!title.empty())
        ui::Label(ui::Box("Title", p.transform(), {0.5f, 1}, {0, -30}, {1000, 80}), title, 54,
                  kText);
    p.gameObject().SetActive(false);
    return p;
}

template <class F>
eng::Button& TextButton(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
                        Vector2 size, std::string_view caption, F&& onClick,
                        Color color = kButton) {
    eng::Button& b = ui::MakeButton(name, parent, anchor, position, size, caption, color);
    b.onClick.AddListener(std::forward<F>(onClick));
    return b;
}

// A button that hides one panel and shows another.
eng::Button& SwitchButton(std::string_view name, Transform& parent, Vector2 anchor,
                          Vector2 position, Vector2 size, std::string_view caption,
                          GameObject& from, GameObject& to, Color color = kButton) {
    return TextButton(
        name, parent, anchor, position, size, caption,
        [f = Ref<GameObject>(&from), t = Ref<GameObject>(&to)] {
            if (f) f->SetActive(false);
            if (t) t->SetActive(true);
        },
        color);
}

eng::Button& BackButton(Transform& panel, GameObject& to) {
    return SwitchButton("Back", panel, {0, 1}, {24, -24}, {160, 64}, "BACK", panel.gameObject(),
                        to);
}

// Where the services' settings are: with the line data the game was started with.
std::string ServicesDataDir() {
    const std::string dir = GameData::Loaded() ? GameData::Dir() : std::string();
    return dir.empty() ? DefaultDataDir() : dir;
}

std::string LineName(int line) {
    if (GameData::Loaded()) {
        const auto& lines = GameData::Catalogue()->Lines;
        if (line >= 1 && line <= int(lines.size()) && !lines[std::size_t(line - 1)].Name.empty())
            return lines[std::size_t(line - 1)].Name;
    }
    return "LINE " + std::to_string(line);
}

struct Upgradeable {
    UpgradeType type;
    const char* name;
    const char* what;
};
constexpr Upgradeable kUpgrades[] = {
    {UpgradeType::Engine, "ENGINE", "A FASTER TRAIN THAT PULLS AWAY QUICKER"},
    {UpgradeType::Brakes, "BRAKES", "STRONGER BRAKES"},
    {UpgradeType::Capacity, "CAPACITY", "MORE PASSENGERS WAITING AT EVERY STATION"},
};

struct Shown {
    const char* key;
    const char* name;
    std::shared_ptr<const eng::Sprite> (*picture)();
};
const Shown kAchievements[] = {
    {"Careful Driver", "CAREFUL DRIVER", &RulesSprites::CarefulDriver},
    {"On Target", "ON TARGET", &RulesSprites::OnTarget},
    {"Speed Lover", "SPEED LOVER", &RulesSprites::SpeedLover},
    {"Station Collector", "STATION COLLECTOR", &RulesSprites::StationCollector},
    {"Money Maker", "MONEY MAKER", &RulesSprites::MoneyMaker},
};

}  // namespace

void BuildMenuScene(eng::Scene&) {
    GameObject::Create("EventSystem").AddComponent<eng::EventSystem>();
    // The application's ads manager; the menu's later copies give way to the first one.
    BuildAdsManager();
    eng::RectTransform& canvas_rect = eng::RectTransform::Create("Menu");
    canvas_rect.gameObject().SetLayer(5);
    // Laid out for 1280 × 720; wider or taller screens add room at the sides or top and bottom.
    canvas_rect.gameObject().AddComponent<eng::Canvas>().SetScreenMatchMode(
        eng::Canvas::ScreenMatchMode::Expand);
    Transform& canvas = canvas_rect.transform();
    ui::Fill(ui::Stretch("Background", canvas), kBackground).SetRaycastTarget(false);

    GameObject& controller_go = GameObject::Create(MenuNames::kController);
    // The buttons reach the controller through this; it is made last (see the end).
    auto menu = std::make_shared<Ref<MenuController>>();

    // --- Panels, all hidden: the controller shows one when the scene starts.
    eng::RectTransform& start = MenuPanel("Start", canvas, "");
    eng::RectTransform& mode = MenuPanel("Mode", canvas, "CHOOSE A RIDE");
    eng::RectTransform& level = MenuPanel("Level", canvas, "MISSIONS");
    eng::RectTransform& line = MenuPanel("Line", canvas, "FREE RIDE");
    eng::RectTransform& shop = MenuPanel("Upgrades", canvas, "SHOP");
    eng::RectTransform& achievements = MenuPanel("Achievements", canvas, "ACHIEVEMENTS");
    eng::RectTransform& loading = MenuPanel("Loading", canvas, "");
    ui::Label(ui::Stretch("Text", loading.transform()), "LOADING...", 48, kText);
    Transform& st = start.transform();

    // --- The title panel.
    ui::Label(ui::Box("Logo", st, {0.5f, 1}, {0, -90}, {1000, 120}), "METRO CAB", 96, kGold);
    ui::Label(ui::Box("Subtitle", st, {0.5f, 1}, {0, -200}, {1000, 50}), "DRIVE THE UNDERGROUND",
              30, kText);
    // One column, clear of the cross-promotion banner at the bottom.
    SwitchButton("Play", st, {0.5f, 0.5f}, {0, 70}, {440, 100}, "PLAY", start.gameObject(),
                 mode.gameObject(), kAccent)
        .SetFirstOnScreen(true);
    SwitchButton("Shop", st, {0.5f, 0.5f}, {0, -30}, {400, 70}, "SHOP", start.gameObject(),
                 shop.gameObject());
    SwitchButton("ShowAchievements", st, {0.5f, 0.5f}, {0, -110}, {400, 70}, "ACHIEVEMENTS",
                 start.gameObject(), achievements.gameObject());
    eng::Button& free_games =
        TextButton("FreeGames", st, {0, 0}, {24, 24}, {240, 64}, "FREE GAMES", [] {});
    // The services: the share and privacy buttons at the upper right, the cross-promotion
    // banner at the bottom (shown once a promotion has loaded).
    const ServicesSettings services = LoadServicesSettings(ServicesDataDir());
    BuildSocialButtons(st, services);
    BuildCrossPromoBanner(st, services);

    // --- Mode choice.
    Transform& mt = mode.transform();
    SwitchButton("Missions", mt, {0.5f, 0.5f}, {-220, 0}, {380, 120}, "MISSIONS", mode.gameObject(),
                 level.gameObject(), kAccent)
        .SetFirstOnScreen(true);
    SwitchButton("FreeRide", mt, {0.5f, 0.5f}, {220, 0}, {380, 120}, "FREE RIDE", mode.gameObject(),
                 line.gameObject(), kAccent);
    // Escape presses the back button of the panel shown (a popup's close button first).
    std::vector<Ref<eng::Button>> back_buttons;
    back_buttons.emplace_back(&BackButton(mt, start.gameObject()));

    // --- The level grid: ten buttons in two rows; a button's level is its place in the grid.
    Transform& lt = level.transform();
    back_buttons.emplace_back(&BackButton(lt, mode.gameObject()));
    eng::RectTransform& grid = ui::Box("Grid", lt, {0.5f, 0.5f}, {0, -20}, {5 * 170, 2 * 170});
    std::vector<Ref<LevelButton>> level_buttons;
    for (int i = 0; i < StaticData::kLevels; ++i) {
        const float x = float(i % 5) * 170.0f + 85.0f;
        const float y = -float(i / 5) * 170.0f - 85.0f;
        eng::Button& b = ui::MakeButton("Level" + std::to_string(i + 1), grid.transform(), {0, 1},
                                        {x - 70, y + 70}, {140, 140}, "", kButton);
        b.SetEnabled(false);
        eng::Text& number = ui::Label(ui::Stretch("Number", b.transform()), "", 56, kText);
        number.SetEnabled(false);
        eng::Image& lock = ui::Fill(ui::Box("Lock", b.transform(), {0.5f, 0.5f}, {0, 0}, {80, 80}),
                                    Color::white(), RulesSprites::Lock());
        lock.SetRaycastTarget(false);
        LevelButton& lb = b.gameObject().AddComponent<LevelButton>([&](LevelButton& l) {
            l.button = &b;
            l.block_image = &lock;
            l.label = &number;
        });
        b.onClick.AddListener([menu, self = Ref<LevelButton>(&lb)] {
            if (MenuController* m = menu->get(); m && self) m->LoadLevel(self.get());
        });
        level_buttons.emplace_back(&lb);
    }

    // --- The line list, a few lines a page, with the arrows and the warning.
    Transform& nt = line.transform();
    back_buttons.emplace_back(&BackButton(nt, mode.gameObject()));
    const int lines =
        GameData::Loaded() ? int(GameData::Catalogue()->Lines.size()) : StaticData::kLines;
    std::vector<Ref<GameObject>> pages;
    for (int first = 1; first <= lines; first += kLinesPerPage) {
        eng::RectTransform& page = ui::Box("Page" + std::to_string(pages.size() + 1), nt,
                                           {0.5f, 0.5f}, {0, -20}, {900, 3 * 130});
        for (int k = 0; k < kLinesPerPage && first + k <= lines; ++k) {
            const int id = first + k;
            eng::Button& b =
                ui::MakeButton("Line" + std::to_string(id), page.transform(), {0.5f, 1},
                               {0, -float(k) * 130.0f}, {860, 110}, "", kButton);
            eng::Image& picture =
                ui::Fill(ui::Box("Picture", b.transform(), {0, 0.5f}, {20, 0}, {90, 90}),
                         Color::white(), RulesSprites::LineClosed());
            picture.SetRaycastTarget(false);
            ui::Label(ui::Stretch("Name", b.transform(), {0.16f, 0}, {1, 1}), LineName(id), 36,
                      kText, eng::TextAnchor::MiddleLeft);
            b.gameObject().AddComponent<LineButton>([&](LineButton& l) {
                l.id = id;
                l.img = &picture;
                l.open = RulesSprites::LineOpen();
                l.close = RulesSprites::LineClosed();
            });
            b.onClick.AddListener([menu, id] {
                if (MenuController* m = menu->get()) m->LoadFreeRide(id);
            });
        }
        page.gameObject().SetActive(pages.empty());  // the first page shows
        pages.emplace_back(&page.gameObject());
    }
    eng::Button& prev =
        ui::MakeButton("PrevLines", nt, {0, 0.5f}, {40, -20}, {90, 140}, "<", kButton);
    eng::Button& next =
        ui::MakeButton("NextLines", nt, {1, 0.5f}, {-40, -20}, {90, 140}, ">", kButton);
    prev.SetInteractable(false);
    next.SetInteractable(pages.size() > 1);
    // The arrows turn each other back on: after a step back there is a page ahead again.
    prev.onClick.AddListener([menu, p = Ref<eng::Button>(&prev), n = Ref<eng::Button>(&next)] {
        if (MenuController* m = menu->get(); m && p) m->PrevLines(p.get());
        if (n) n->SetInteractable(true);
    });
    next.onClick.AddListener([menu, p = Ref<eng::Button>(&prev), n = Ref<eng::Button>(&next)] {
        if (MenuController* m = menu->get(); m && n) m->NextLines(n.get());
        if (p) p->SetInteractable(true);
    });
    // The warning is modal: a shade over the whole panel keeps taps and keys off the lines.
    eng::RectTransform& warning = ui::Stretch("Warning", nt);
    ui::Fill(warning, Color(0, 0, 0, 0.6f));
    eng::RectTransform& warning_box =
        ui::Box("Box", warning.transform(), {0.5f, 0.5f}, {0, 0}, {760, 260});
    ui::Fill(warning_box, Color(0.3f, 0.08f, 0.06f, 0.97f));
    ui::Label(
        ui::Box("Text", warning_box.transform(), {0.5f, 1}, {0, -20}, {700, 130}),
        "THIS LINE IS NOT OPEN YET.\nDRIVE TO THE END OF THE NEWEST LINE TO OPEN THE NEXT ONE.", 28,
        kText, eng::TextAnchor::MiddleCenter);
    eng::Button& close_warning =
        TextButton("Close", warning_box.transform(), {0.5f, 0}, {0, 20}, {200, 64}, "OK",
                   [w = Ref<GameObject>(&warning.gameObject())] {
                       if (w) w->SetActive(false);
                   });
    close_warning.SetFirstOnScreen(true);
    back_buttons.insert(back_buttons.begin(), &close_warning);
    warning.gameObject().SetActive(false);

    // --- The shop: one row per upgrade track, and the coins above them.
    Transform& ut = shop.transform();
    back_buttons.emplace_back(&BackButton(ut, start.gameObject()));
    eng::RectTransform& purse = ui::Box("Purse", ut, {1, 1}, {-30, -30}, {260, 70});
    ui::Fill(ui::Box("Coin", purse.transform(), {0, 0.5f}, {0, 0}, {56, 56}), Color::white(),
             RulesSprites::Coin())
        .SetRaycastTarget(false);
    eng::Text& money = ui::Label(ui::Stretch("Amount", purse.transform(), {0.25f, 0}, {1, 1}), "0",
                                 44, kGold, eng::TextAnchor::MiddleRight);
    for (int i = 0; i < 3; ++i) {
        const Upgradeable& u = kUpgrades[i];
        eng::RectTransform& row =
            ui::Box(std::string(u.name), ut, {0.5f, 0.5f}, {0, 110 - float(i) * 150}, {1000, 130});
        ui::Fill(row, kPanel).SetRaycastTarget(false);
        ui::Label(ui::Box("Name", row.transform(), {0, 1}, {30, -12}, {420, 54}), u.name, 40, kText,
                  eng::TextAnchor::MiddleLeft);
        ui::Label(ui::Box("What", row.transform(), {0, 0}, {30, 14}, {560, 40}), u.what, 22,
                  Color(0.75f, 0.78f, 0.82f, 1), eng::TextAnchor::MiddleLeft);
        eng::Text& level_label =
            ui::Label(ui::Box("Level", row.transform(), {0.5f, 0.5f}, {110, 0}, {200, 60}),
                      "LEVEL 1", 32, kGold);
        eng::Button& buy =
            ui::MakeButton("Buy", row.transform(), {1, 0.5f}, {-20, 0}, {240, 96}, "", kAccent);
        ui::Label(ui::Box("Caption", buy.transform(), {0.5f, 1}, {0, -4}, {220, 36}), "BUY", 26,
                  kText);
        ui::Fill(ui::Box("Coin", buy.transform(), {0, 0}, {24, 10}, {40, 40}), Color::white(),
                 RulesSprites::Coin())
            .SetRaycastTarget(false);
        eng::Text& price = ui::Label(ui::Box("Price", buy.transform(), {1, 0}, {-20, 8}, {150, 44}),
                                     "", 32, kGold, eng::TextAnchor::MiddleRight);
        UpgradeItem& item = row.gameObject().AddComponent<UpgradeItem>([&](UpgradeItem& it) {
            it.type = u.type;
            it.level_label = &level_label;
            it.price_label = &price;
            it.buy_button = &buy.gameObject();
            it.money = &money;
        });
        buy.SetFirstOnScreen(true);
        buy.onClick.AddListener([r = Ref<UpgradeItem>(&item)] {
            if (r) r->BuyClick();
        });
    }

    // --- The achievements screen: a row per achievement, and a layout for each count.
    Transform& at = achievements.transform();
    back_buttons.emplace_back(&BackButton(at, start.gameObject()));
    constexpr float kRowGap = 104.0f;
    std::vector<Ref<eng::RectTransform>> layouts;
    for (int k = 1; k <= 5; ++k) {
        eng::RectTransform& layout =
            ui::Box("Layout" + std::to_string(k), at, {0.5f, 0.5f}, {0, -30}, {0, 0});
        for (int i = 0; i < k; ++i)
            ui::Box("Slot" + std::to_string(i + 1), layout.transform(), {0.5f, 0.5f},
                    {0, (float(k - 1) * 0.5f - float(i)) * kRowGap}, {0, 0});
        layouts.emplace_back(&layout);
    }
    std::vector<Ref<AchivView>> rows;
    for (const Shown& a : kAchievements) {
        eng::RectTransform& row = ui::Box(a.key, at, {0.5f, 0.5f}, {0, 0}, {820, 92});
        ui::Fill(row, kPanel).SetRaycastTarget(false);
        ui::Fill(ui::Box("Picture", row.transform(), {0, 0.5f}, {14, 0}, {76, 76}), Color::white(),
                 a.picture())
            .SetRaycastTarget(false);
        ui::Label(ui::Box("Name", row.transform(), {0, 0.5f}, {110, 0}, {440, 60}), a.name, 34,
                  kText, eng::TextAnchor::MiddleLeft);
        eng::Text& lvl =
            ui::Label(ui::Box("Level", row.transform(), {1, 0.5f}, {-20, 0}, {200, 60}), "", 34,
                      kGold, eng::TextAnchor::MiddleRight);
        eng::CanvasGroup& fade = row.gameObject().AddComponent<eng::CanvasGroup>();
        AchivView& view = row.gameObject().AddComponent<AchivView>([&](AchivView& v) {
            v.key = a.key;
            v.level_label = &lvl;
            v.alpha = &fade;
        });
        rows.emplace_back(&view);
    }
    eng::RectTransform& none = ui::Box("NoAchievements", at, {0.5f, 0.5f}, {0, 0}, {900, 120});
    ui::Label(none, "NO ACHIEVEMENTS YET.\nDRIVE, STOP ON TARGET AND EARN COINS TO UNLOCK THEM!",
              30, kText);
    none.gameObject().SetActive(false);
    achievements.gameObject().AddComponent<AchievementGroup>([&](AchievementGroup& g) {
        g.parents = layouts;
        g.achievs = rows;
        g.no_achieves_label = &none.gameObject();
    });

    // --- The controller last, so that every panel and button exists when it starts.
    MenuController& mc = controller_go.AddComponent<MenuController>([&](MenuController& m) {
        m.Start = &start.gameObject();
        m.Mode = &mode.gameObject();
        m.Line = &line.gameObject();
        m.Level = &level.gameObject();
        m.Upgrades = &shop.gameObject();
        m.Loading = &loading.gameObject();
        m.level_buttons = level_buttons;
        m.warning = &warning.gameObject();
        m.URL = "https://play.google.com/store/apps/developer?id=Metro+Cab+Studio";
        m.line_groups = pages;
        m.line_id = 0;
    });
    *menu = &mc;
    controller_go.AddComponent<MenuBackKey>(
        [&](MenuBackKey& k) { k.buttons = std::move(back_buttons); });
    free_games.onClick.AddListener([m = Ref<MenuController>(&mc)] {
        if (m) m->FreeGames();
    });
}

}  // namespace metro::content
