#include "content/scenes/MenuScene.h"
#include "content/scenes/RideReviewUi.h"
#include "content/scenes/SettingsUi.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/SoundGroup.h"
#include "content/audio/UiClips.h"
#include "content/audio/UiSoundBoard.h"
#include "content/menu/MenuSprites.h"
#include "content/menu/RulesSprites.h"
#include "content/scenes/GameData.h"
#include "content/scenes/ShortScreenLayout.h"
#include "content/scenes/UiBuild.h"
#include "content/services/PrivacyScreens.h"
#include "content/services/ServicesContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "menu/AchievementGroup.h"
#include "menu/AchivView.h"
#include "menu/GoldLabel.h"
#include "menu/LevelButton.h"
#include "menu/LevelPips.h"
#include "menu/LineButton.h"
#include "menu/MenuBackKey.h"
#include "menu/MenuController.h"
#include "menu/MissionGoal.h"
#include "menu/UpgradeItem.h"
#include "rules/StaticData.h"
#include "services/ServicesSettings.h"
#include "services/ZRSocialButtons.h"
#include "track/DefaultDataDir.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector2;

const Color kBackground(0.035f, 0.05f, 0.09f, 1.0f);
const Color kSky(0.13f, 0.25f, 0.48f, 0.55f);  // the light falling from the top
const Color kCard(0.1f, 0.13f, 0.2f, 0.96f);
const Color kButton(0.22f, 0.33f, 0.52f, 1.0f);
const Color kAccent(0.12f, 0.62f, 0.35f, 1.0f);
const Color kWarning(0.55f, 0.13f, 0.1f, 1.0f);
const Color kText(0.96f, 0.96f, 0.92f, 1.0f);
const Color kMuted(0.64f, 0.7f, 0.8f, 1.0f);
const Color kGold(1.0f, 0.82f, 0.2f, 1.0f);
const Color kShade(0.0f, 0.0f, 0.0f, 0.62f);
// The lines of the map drawn under the title, in the colours of metro lines.
const Color kLineColors[] = {Color::Hex(0xe4322b), Color::Hex(0x2f9e44), Color::Hex(0x1c64c8),
                             Color::Hex(0xf2a900), Color::Hex(0x8e44ad)};

constexpr int kLinesPerPage = 3;

Color Scaled(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

eng::Image& Sliced(eng::RectTransform& rect, Color color, std::shared_ptr<const eng::Sprite> sprite,
                   bool raycast) {
    eng::Image& image = ui::Fill(rect, color, std::move(sprite));
    image.SetType(eng::Image::Type::Sliced);
    image.SetRaycastTarget(raycast);
    return image;
}

// A rectangle covering its parent, grown by the margins (left, bottom, right, top).
eng::RectTransform& Around(std::string_view name, Transform& parent, float left, float bottom,
                           float right, float top) {
    eng::RectTransform& r = ui::Stretch(name, parent);
    r.SetOffsetMin({-left, -bottom});
    r.SetOffsetMax({right, top});
    return r;
}

// A rounded card on `rect`: a soft shadow, the face (returned) and a faint rim.
eng::Image& Card(eng::RectTransform& rect, Color color, bool raycast = false) {
    Transform& t = rect.transform();
    Sliced(Around("Shadow", t, 20, 28, 20, 12), Color(1, 1, 1, 0.55f), MenuSprites::Shadow(),
           false);
    eng::Image& face = Sliced(ui::Stretch("Face", t), color, MenuSprites::RoundedBox(), raycast);
    Sliced(ui::Stretch("Rim", t), Color(1, 1, 1, 0.07f), MenuSprites::RoundedRim(), false);
    return face;
}

// The state colours of a button whose face is authored `k` times darker than it shows.
eng::Selectable::ColorBlock Brightened(eng::Selectable::ColorBlock c, float k) {
    c.normalColor = Scaled(c.normalColor, k);
    c.highlightedColor = Scaled(c.highlightedColor, k);
    c.pressedColor = Scaled(c.pressedColor, k);
    return c;
}

eng::Text& Bold(eng::Text& text) {
    text.SetFontStyle(eng::FontStyle::Bold);
    return text;
}

// A button of the menu: a rounded face over a darker lip, a little gloss on top and a bold
// caption (none when empty). The face brightens while hovered or selected and darkens while
// pressed.
eng::Button& MenuButton(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
                        Vector2 size, std::string_view caption, Color color, int fontSize = 30) {
    eng::RectTransform& r = ui::Box(name, parent, anchor, position, size);
    Transform& t = r.transform();
    Sliced(Around("Shadow", t, 16, 24, 16, 8), Color(1, 1, 1, 0.45f), MenuSprites::Shadow(), false);
    Sliced(Around("Lip", t, 0, 6, 0, -6), Scaled(color, 0.5f), MenuSprites::RoundedBox(), false);
    eng::Image& face = Sliced(ui::Stretch("Face", t), color, MenuSprites::RoundedBox(), true);
    eng::RectTransform& gloss = ui::Stretch("Gloss", t, {0, 1}, {1, 1});
    gloss.SetOffsetMin({5, -std::min(size.y * 0.45f, 44.0f)});
    gloss.SetOffsetMax({-5, -4});
    Sliced(gloss, Color(1, 1, 1, 0.08f), MenuSprites::RoundedBox(), false);
    eng::Button& button = r.gameObject().AddComponent<eng::Button>();
    button.SetTargetGraphic(&face);
    eng::Selectable::ColorBlock colors;
    colors.normalColor = Color(0.84f, 0.84f, 0.84f, 1.0f);
    colors.highlightedColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    colors.pressedColor = Color(0.62f, 0.62f, 0.62f, 1.0f);
    colors.disabledColor = Color(0.42f, 0.42f, 0.45f, 0.75f);
    button.SetColors(colors);
    if (!caption.empty()) Bold(ui::Label(ui::Stretch("Caption", t), caption, fontSize, kText));
    return button;
}

template <class F>
eng::Button& TextButton(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
                        Vector2 size, std::string_view caption, F&& onClick,
                        Color color = kButton) {
    eng::Button& b = MenuButton(name, parent, anchor, position, size, caption, color);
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
    return SwitchButton("Back", panel, {0, 1}, {24, -24}, {170, 64}, "< BACK", panel.gameObject(),
                        to);
}

// The picture behind every panel: deep blue with light from above and a soft glow behind
// the title.
void Backdrop(Transform& panel) {
    ui::Fill(ui::Stretch("Sky", panel), kSky, MenuSprites::FadeDown()).SetRaycastTarget(false);
    ui::Fill(ui::Box("Glow", panel, {0.5f, 1}, {0, 160}, {1100, 520}), Color(0.35f, 0.5f, 1, 0.1f),
             MenuSprites::Glow())
        .SetRaycastTarget(false);
}

// A full-screen panel, hidden until something shows it, with its title at the top.
eng::RectTransform& MenuPanel(std::string_view name, Transform& canvas, std::string_view title) {
    eng::RectTransform& p = ui::Stretch(name, canvas);
    ui::Fill(p, kBackground);
    Backdrop(p.transform());
    if (!title.empty()) {
        Bold(ui::Label(ui::Box("Title", p.transform(), {0.5f, 1}, {0, -22}, {900, 76}), title, 52,
                       kText));
        Sliced(ui::Box("Underline", p.transform(), {0.5f, 1}, {0, -102}, {140, 8}), kGold,
               MenuSprites::RoundedBox(), false);
    }
    p.gameObject().SetActive(false);
    return p;
}

// A rounded pill with a coin and an amount (returned), at the corner `anchor`.
eng::Text& Purse(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position) {
    eng::RectTransform& purse = ui::Box(name, parent, anchor, position, {250, 68});
    Card(purse, Color(0.06f, 0.08f, 0.13f, 0.92f));
    ui::Fill(ui::Box("Coin", purse.transform(), {0, 0.5f}, {14, 0}, {46, 46}), Color::white(),
             RulesSprites::Coin())
        .SetRaycastTarget(false);
    return Bold(ui::Label(ui::Stretch("Amount", purse.transform(), {0.28f, 0}, {0.92f, 1}), "0", 38,
                          kGold, eng::TextAnchor::MiddleRight));
}

// A strip of metro map across the title screen: coloured lines with white stations.
void LineMap(Transform& panel) {
    eng::RectTransform& map = ui::Stretch("Map", panel, {0, 0}, {1, 0});
    map.SetOffsetMin({0, 106});
    map.SetOffsetMax({0, 146});
    for (int k = 0; k < 3; ++k) {
        const float y = 8.0f + 12.0f * float(k);
        eng::RectTransform& line = ui::Stretch("Track", map.transform(), {0, 0}, {1, 0});
        line.SetOffsetMin({-20, y - 3});
        line.SetOffsetMax({20, y + 3});
        ui::Fill(line, Scaled(kLineColors[k], 0.8f)).SetRaycastTarget(false);
    }
    for (int i = 0; i < 9; ++i) {
        const float x = 0.06f + 0.11f * float(i);
        eng::Image& stop =
            ui::Fill(ui::Box("Station", map.transform(), {x, 0.5f}, {0, 0}, {22, 22}),
                     Color::white(), RulesSprites::Lamp());
        stop.SetRaycastTarget(false);
        stop.rectTransform().SetPivot({0.5f, 0.5f});
    }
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
    EnsureUiSounds();
    GameObject::Create("MenuMusic").AddComponent<eng::AudioSource>([](eng::AudioSource& s) {
        s.SetClip(UiClips::MenuLoop());
        s.SetLoop(true);
        s.SetVolume(0.5f);
        s.SetGroup(int(SoundGroup::Ambience));
    });
    // The application's ads manager; the menu's later copies give way to the first one.
    BuildAdsManager();
    eng::RectTransform& canvas_rect = eng::RectTransform::Create("Menu");
    canvas_rect.gameObject().SetLayer(5);
    // Laid out for 1280 × 720; wider or taller screens add room at the sides or top and bottom.
    ui::FitScreen(canvas_rect.gameObject().AddComponent<eng::Canvas>());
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
    Transform& st = start.transform();

    // --- The title panel: the coins, the logo over a strip of metro map, one column of
    // buttons clear of the cross-promotion banner at the bottom.
    eng::Text& coins = Purse("Coins", st, {0, 1}, {24, -24});
    GameObject& coins_go = coins.gameObject();
    coins_go.AddComponent<GoldLabel>([&](GoldLabel& g) { g.label = &coins; });
    LineMap(st);
    // The logo, with its shadow, in a box with room to spare: a line that does not fit is
    // not drawn at all.
    for (const auto& [name, offset, color] :
         {std::tuple{"LogoShadow", Vector2{6, -50}, Color(0, 0, 0, 0.55f)},
          std::tuple{"Logo", Vector2{0, -42}, kGold}})
        Bold(ui::Label(ui::Box(name, st, {0.5f, 1}, offset, {1100, 170}), "METRO CAB", 112, color));
    eng::RectTransform& subtitle = ui::Box("Subtitle", st, {0.5f, 1}, {0, -190}, {480, 46});
    Card(subtitle, Color(0.08f, 0.11f, 0.18f, 0.9f));
    Bold(ui::Label(ui::Stretch("Text", subtitle.transform()), "DRIVE THE UNDERGROUND", 24, kMuted));
    eng::Button& play = SwitchButton("Play", st, {0.5f, 0.5f}, {0, 50}, {460, 96}, "PLAY",
                                     start.gameObject(), mode.gameObject(), kAccent);
    play.SetFirstOnScreen(true);
    play.transform().Find("Caption")->gameObject().GetComponent<eng::Text>()->SetFontSize(46);
    SwitchButton("Shop", st, {0.5f, 0.5f}, {0, -44}, {400, 68}, "SHOP", start.gameObject(),
                 shop.gameObject());
    SwitchButton("ShowAchievements", st, {0.5f, 0.5f}, {0, -128}, {400, 68}, "ACHIEVEMENTS",
                 start.gameObject(), achievements.gameObject());
    // A short canvas (a phone held sideways): a smaller logo, the column of buttons closer
    // together, all of it clear of the banner.
    canvas_rect.gameObject().AddComponent<ShortScreenLayout>([&](ShortScreenLayout& s) {
        using Change = ShortScreenLayout::Change;
        s.Add(st, {{"Logo", Change::Font, 20},
                   {"LogoShadow", Change::Font, 20},
                   {"Subtitle", Change::Lower, -14},
                   {"Play", Change::Height, 28},
                   {"Play", Change::Lower, 10},
                   {"Shop", Change::Height, 14},
                   {"Shop", Change::Lower, -17},
                   {"ShowAchievements", Change::Height, 14},
                   {"ShowAchievements", Change::Lower, -41}});
    });
    eng::Button& free_games = TextButton(
        "FreeGames", st, {0, 0}, {24, 24}, {240, 64}, "FREE GAMES", [] {},
        Color(0.45f, 0.25f, 0.6f, 1.0f));
    ui::Label(ui::Box("KeysHint", st, {1, 0}, {-24, 30}, {380, 56}),
              "ARROWS OR TAB TO CHOOSE\nENTER TO PRESS, ESC TO GO BACK", 17, kMuted,
              eng::TextAnchor::LowerRight);
    // The services: the share and privacy buttons at the upper right, the cross-promotion
    // banner at the bottom (shown once a promotion has loaded).
    const ServicesSettings& services = InstalledServices(ServicesDataDir());
    ZRSocialButtons& social = BuildSocialButtons(st, services);
    for (eng::Button* b :
         {social.facebookButton.get(), social.vkButton.get(), social.privacyButton.get()})
        if (eng::Image* face = b ? b->GetComponent<eng::Image>() : nullptr) {
            face->SetSprite(MenuSprites::RoundedBox());
            face->SetType(eng::Image::Type::Sliced);
        }
    BuildCrossPromoBanner(st, services);
    // The privacy button opens the game's own notice; the network question sits over the
    // menu until the player has answered it.
    eng::Button* privacy_button = social.privacyButton.get();
    social.privacyButton = nullptr;
    const PrivacyScreens privacy =
        BuildPrivacyScreens(services, LoadPrivacyNotice(ServicesDataDir()), privacy_button);
    // Settings from the title panel; after erasing the progress the menu starts afresh.
    SettingsScreen& settings = BuildSettingsScreen(canvas, true, [] {
        MenuController::first_time_in_menu = true;  // back to the title panel
        eng::SceneManager::LoadScene("Menu");
    });
    AddSettingsButton(st, {0, 1}, {24, -104}, {250, 60}, &settings);
    AddFpsCounter(canvas);

    // --- Mode choice: two large cards.
    Transform& mt = mode.transform();
    struct Ride {
        const char* name;
        const char* caption;
        const char* what;
        std::shared_ptr<const eng::Sprite> (*picture)();
        float picture_top, picture_size;
        float x;
        GameObject* to;
        bool first;
    };
    const Ride rides[] = {
        {"Missions", "MISSIONS", "TEN RIDES ON LINE 1,\nEACH WITH ITS CHALLENGE",
         &RulesSprites::OnTarget, -34, 110, -230, &level.gameObject(), true},
        {"FreeRide", "FREE RIDE", "DRIVE THE OPEN LINES,\nEARN COINS, OPEN THE NEXT",
         &RulesSprites::LineOpen, -10, 160, 230, &line.gameObject(), false},
    };
    for (const Ride& r : rides) {
        eng::Button& b = SwitchButton(r.name, mt, {0.5f, 0.5f}, {r.x, -20}, {420, 320}, "",
                                      mode.gameObject(), *r.to, kAccent);
        b.SetFirstOnScreen(r.first);
        Transform& bt = b.transform();
        ui::Fill(
            ui::Box("Picture", bt, {0.5f, 1}, {0, r.picture_top}, {r.picture_size, r.picture_size}),
            Color::white(), r.picture())
            .SetRaycastTarget(false);
        Bold(ui::Label(ui::Box("Caption", bt, {0.5f, 0.5f}, {0, -20}, {400, 60}), r.caption, 44,
                       kText));
        ui::Label(ui::Box("What", bt, {0.5f, 0}, {0, 22}, {390, 70}), r.what, 22,
                  Color(0.88f, 0.96f, 0.9f, 1.0f));
    }
    // Escape presses the back button of the panel shown (a popup's close button first).
    std::vector<Ref<eng::Button>> back_buttons;
    back_buttons.emplace_back(&BackButton(mt, start.gameObject()));

    // --- The level grid: ten tiles in two rows; a button's level is its place in the grid.
    Transform& lt = level.transform();
    back_buttons.emplace_back(&BackButton(lt, mode.gameObject()));
    constexpr float kTile = 150.0f, kGap = 26.0f;
    eng::RectTransform& grid =
        ui::Box("Grid", lt, {0.5f, 0.5f}, {0, -30}, {5 * kTile + 4 * kGap, 2 * kTile + kGap});
    std::vector<Ref<LevelButton>> level_buttons;
    for (int i = 0; i < StaticData::kLevels; ++i) {
        const float x = float(i % 5) * (kTile + kGap);
        const float y = -float(i / 5) * (kTile + kGap);
        // A closed tile's button is switched off and leaves its face as authored, dim; an open
        // one tints it up to the menu's button colour.
        eng::Button& b = MenuButton("Level" + std::to_string(i + 1), grid.transform(), {0, 1},
                                    {x, y}, {kTile, kTile}, "", Scaled(kButton, 0.55f));
        b.SetColors(Brightened(b.colors(), 1.0f / 0.55f));
        b.SetEnabled(false);
        Transform& bt = b.transform();
        // Top to bottom the tile holds the goal, the number (or the lock), the stars and the
        // reward, each in its own band.
        eng::Text& number = Bold(
            ui::Label(ui::Box("Number", bt, {0.5f, 0.5f}, {0, 9}, {kTile, 50}), "", 52, kText));
        number.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);  // the digits fit the band
        number.SetEnabled(false);
        eng::Image& lock = ui::Fill(ui::Box("Lock", bt, {0.5f, 0.5f}, {0, 9}, {54, 54}),
                                    Color::white(), RulesSprites::Lock());
        lock.SetRaycastTarget(false);
        // What the mission pays.
        eng::RectTransform& reward = ui::Box("Reward", bt, {0.5f, 0}, {0, 5}, {120, 30});
        ui::Fill(ui::Box("Coin", reward.transform(), {0, 0.5f}, {6, 0}, {26, 26}), Color::white(),
                 RulesSprites::Coin())
            .SetRaycastTarget(false);
        Bold(ui::Label(ui::Stretch("Amount", reward.transform(), {0.3f, 0}, {1, 1}),
                       std::to_string(StaticData::GetMission(i + 1).reward), 22, kGold,
                       eng::TextAnchor::MiddleLeft));
        // What the mission asks, and whether it is done, along the tile's top.
        eng::RectTransform& goal_box = ui::Box("Goal", bt, {0.5f, 1}, {0, -4}, {kTile - 8, 34});
        eng::Text& goal = Bold(ui::Label(goal_box, "", 14, kText));
        goal.SetResizeTextForBestFit(true);
        goal.SetResizeTextMinSize(10);
        goal.SetResizeTextMaxSize(14);
        goal.SetRaycastTarget(false);
        goal_box.gameObject().AddComponent<MissionGoal>([&](MissionGoal& g) {
            g.label = &goal;
            g.level = i + 1;
        });
        AddTileStars(bt, i + 1);  // the mission's best: its own child, beside the goal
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
    ui::Label(ui::Box("Hint", lt, {0.5f, 0}, {0, 60}, {1000, 40}),
              "WIN A MISSION TO OPEN THE NEXT ONE", 24, kMuted);

    // --- The line list, a few lines a page, with the arrows and the warning.
    Transform& nt = line.transform();
    back_buttons.emplace_back(&BackButton(nt, mode.gameObject()));
    const int lines =
        GameData::Loaded() ? int(GameData::Catalogue()->Lines.size()) : StaticData::kLines;
    const int page_count = (lines + kLinesPerPage - 1) / kLinesPerPage;
    std::vector<Ref<GameObject>> pages;
    for (int first = 1; first <= lines; first += kLinesPerPage) {
        eng::RectTransform& page = ui::Box("Page" + std::to_string(pages.size() + 1), nt,
                                           {0.5f, 0.5f}, {0, -10}, {900, 3 * 130});
        for (int k = 0; k < kLinesPerPage && first + k <= lines; ++k) {
            const int id = first + k;
            eng::Button& b = MenuButton("Line" + std::to_string(id), page.transform(), {0.5f, 1},
                                        {0, -float(k) * 130.0f}, {860, 110}, "", kButton);
            Transform& bt = b.transform();
            eng::Image& picture = ui::Fill(ui::Box("Picture", bt, {0, 0.5f}, {24, 0}, {92, 92}),
                                           Color::white(), RulesSprites::LineClosed());
            picture.SetRaycastTarget(false);
            Bold(ui::Label(ui::Stretch("Name", bt, {0.16f, 0}, {0.78f, 1}), LineName(id), 36, kText,
                           eng::TextAnchor::MiddleLeft));
            eng::Text& status = Bold(ui::Label(ui::Stretch("Status", bt, {0.75f, 0}, {0.96f, 1}),
                                               "", 24, kGold, eng::TextAnchor::MiddleRight));
            b.gameObject().AddComponent<LineButton>([&](LineButton& l) {
                l.id = id;
                l.img = &picture;
                l.open = RulesSprites::LineOpen();
                l.close = RulesSprites::LineClosed();
                l.status = &status;
                l.open_color = Color::Hex(0x5fd37a);
                l.close_color = kMuted;
            });
            b.onClick.AddListener([menu, id] {
                if (MenuController* m = menu->get()) m->LoadFreeRide(id);
            });
        }
        ui::Label(ui::Box("Indicator", page.transform(), {0.5f, 0}, {0, -44}, {400, 36}),
                  "PAGE " + std::to_string(pages.size() + 1) + " / " + std::to_string(page_count),
                  24, kMuted);
        page.gameObject().SetActive(pages.empty());  // the first page shows
        pages.emplace_back(&page.gameObject());
    }
    eng::Button& prev =
        MenuButton("PrevLines", nt, {0, 0.5f}, {40, -10}, {96, 150}, "<", kButton, 56);
    eng::Button& next =
        MenuButton("NextLines", nt, {1, 0.5f}, {-40, -10}, {96, 150}, ">", kButton, 56);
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
    ui::Fill(warning, kShade);
    eng::RectTransform& warning_box =
        ui::Box("Box", warning.transform(), {0.5f, 0.5f}, {0, 0}, {780, 310});
    Card(warning_box, kCard, true);
    eng::RectTransform& band =
        ui::Box("Band", warning_box.transform(), {0.5f, 1}, {0, 0}, {780, 64});
    Sliced(band, kWarning, MenuSprites::RoundedBox(), false);
    Bold(ui::Label(ui::Stretch("Text", band.transform()), "LINE LOCKED", 32, kText));
    ui::Label(
        ui::Box("Text", warning_box.transform(), {0.5f, 1}, {0, -80}, {700, 120}),
        "THIS LINE IS NOT OPEN YET.\nDRIVE TO THE END OF THE NEWEST LINE TO OPEN THE NEXT ONE.", 26,
        kText, eng::TextAnchor::MiddleCenter);
    eng::Button& close_warning =
        TextButton("Close", warning_box.transform(), {0.5f, 0}, {0, 24}, {220, 70}, "OK",
                   [w = Ref<GameObject>(&warning.gameObject())] {
                       if (w) w->SetActive(false);
                   });
    close_warning.SetFirstOnScreen(true);
    back_buttons.insert(back_buttons.begin(), &close_warning);
    warning.gameObject().SetActive(false);

    // --- The shop: one row per upgrade track, and the coins above them.
    Transform& ut = shop.transform();
    back_buttons.emplace_back(&BackButton(ut, start.gameObject()));
    eng::Text& money = Purse("Purse", ut, {1, 1}, {-24, -24});
    for (int i = 0; i < 3; ++i) {
        const Upgradeable& u = kUpgrades[i];
        eng::RectTransform& row =
            ui::Box(std::string(u.name), ut, {0.5f, 0.5f}, {0, 100 - float(i) * 150}, {1000, 130});
        Card(row, kCard);
        Transform& rt = row.transform();
        Bold(ui::Label(ui::Box("Name", rt, {0, 1}, {30, -14}, {420, 52}), u.name, 38, kText,
                       eng::TextAnchor::MiddleLeft));
        ui::Label(ui::Box("What", rt, {0, 0}, {30, 16}, {540, 38}), u.what, 21, kMuted,
                  eng::TextAnchor::MiddleLeft);
        eng::Text& level_label = Bold(ui::Label(
            ui::Box("Level", rt, {0.5f, 0.5f}, {128, 0}, {170, 56}), "LEVEL 1", 30, kGold));
        // Under the buy button, seen once the track is at its top level and the button is gone.
        Bold(
            ui::Label(ui::Box("Top", rt, {1, 0.5f}, {-20, 0}, {240, 96}), "MAX LEVEL", 28, kMuted));
        eng::Button& buy = MenuButton("Buy", rt, {1, 0.5f}, {-20, 0}, {240, 96}, "", kAccent);
        Bold(ui::Label(ui::Box("Caption", buy.transform(), {0.5f, 1}, {0, -6}, {220, 36}), "BUY",
                       26, kText));
        ui::Fill(ui::Box("Coin", buy.transform(), {0, 0}, {30, 12}, {38, 38}), Color::white(),
                 RulesSprites::Coin())
            .SetRaycastTarget(false);
        eng::Text& price =
            Bold(ui::Label(ui::Box("Price", buy.transform(), {1, 0}, {-26, 10}, {150, 42}), "", 32,
                           kGold, eng::TextAnchor::MiddleRight));
        // One mark per level, between the name and the level label.
        eng::RectTransform& marks = ui::Box("Pips", rt, {0, 1}, {300, -28}, {230, 24});
        std::vector<Ref<eng::Image>> pips;
        for (int k = 0; k < 10; ++k)
            pips.emplace_back(&Sliced(
                ui::Box("Pip", marks.transform(), {0, 0.5f}, {float(k) * 23.0f, 0}, {17, 22}),
                kGold, MenuSprites::RoundedBox(), false));
        marks.gameObject().AddComponent<LevelPips>([&](LevelPips& p) {
            p.type = u.type;
            p.pips = std::move(pips);
            p.lit = kGold;
            p.unlit = Color(1, 1, 1, 0.12f);
        });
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
    eng::Button& achievements_back = BackButton(at, start.gameObject());
    achievements_back.SetFirstOnScreen(true);  // the screen's only button
    back_buttons.emplace_back(&achievements_back);
    constexpr float kRowGap = 104.0f;
    std::vector<Ref<eng::RectTransform>> layouts;
    for (int k = 1; k <= 5; ++k) {
        eng::RectTransform& layout =
            ui::Box("Layout" + std::to_string(k), at, {0.5f, 0.5f}, {0, -40}, {0, 0});
        for (int i = 0; i < k; ++i)
            ui::Box("Slot" + std::to_string(i + 1), layout.transform(), {0.5f, 0.5f},
                    {0, (float(k - 1) * 0.5f - float(i)) * kRowGap}, {0, 0});
        layouts.emplace_back(&layout);
    }
    std::vector<Ref<AchivView>> rows;
    for (const Shown& a : kAchievements) {
        eng::RectTransform& row = ui::Box(a.key, at, {0.5f, 0.5f}, {0, 0}, {820, 92});
        Card(row, kCard);
        Transform& rt = row.transform();
        ui::Fill(ui::Box("Picture", rt, {0, 0.5f}, {14, 0}, {72, 72}), Color::white(), a.picture())
            .SetRaycastTarget(false);
        Bold(ui::Label(ui::Box("Name", rt, {0, 0.5f}, {110, 0}, {440, 60}), a.name, 32, kText,
                       eng::TextAnchor::MiddleLeft));
        eng::Text& lvl = Bold(ui::Label(ui::Box("Level", rt, {1, 0.5f}, {-24, 0}, {220, 60}), "",
                                        32, kGold, eng::TextAnchor::MiddleRight));
        eng::CanvasGroup& fade = row.gameObject().AddComponent<eng::CanvasGroup>();
        AchivView& view = row.gameObject().AddComponent<AchivView>([&](AchivView& v) {
            v.key = a.key;
            v.level_label = &lvl;
            v.alpha = &fade;
        });
        rows.emplace_back(&view);
    }
    eng::RectTransform& none = ui::Box("NoAchievements", at, {0.5f, 0.5f}, {0, -20}, {1000, 170});
    Card(none, kCard);
    ui::Label(ui::Stretch("Text", none.transform()),
              "NO ACHIEVEMENTS YET.\nDRIVE, STOP ON TARGET AND EARN COINS TO UNLOCK THEM!", 28,
              kText);
    none.gameObject().SetActive(false);
    achievements.gameObject().AddComponent<AchievementGroup>([&](AchievementGroup& g) {
        g.parents = layouts;
        g.achievs = rows;
        g.no_achieves_label = &none.gameObject();
    });

    // --- The loading screen.
    Transform& ot = loading.transform();
    LineMap(ot);
    Bold(ui::Label(ui::Box("Text", ot, {0.5f, 0.5f}, {0, 30}, {900, 90}), "LOADING...", 60, kGold));
    ui::Label(ui::Box("Hint", ot, {0.5f, 0.5f}, {0, -40}, {1000, 40}),
              "STOP WITHIN A FEW METRES OF THE STOP SIGN, THEN OPEN THE DOORS", 24, kMuted);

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
    back_buttons.insert(back_buttons.begin(), privacy.noticeClose);
    controller_go.AddComponent<MenuBackKey>(
        [&](MenuBackKey& k) { k.buttons = std::move(back_buttons); });
    free_games.onClick.AddListener([m = Ref<MenuController>(&mc)] {
        if (m) m->FreeGames();
    });
}

}  // namespace metro::content
