/*
 * Builds the settings card from a list of rows, plus the small pieces that go with it on other
 * screens. The rows' buttons call SettingsScreen::Step with their setting, while the texts that
 * show the values are handed to the screen in `values`. The screen is built hidden and is opened
 * through SettingsScreen::Open, from a SETTINGS button or by name through OpenMenuScreen, which
 * finds it by the Instance set during the build.
 */
#include "content/scenes/SettingsUi.h"

#include <string>

#include "content/scenes/CabSprites.h"
#include "content/scenes/UiBuild.h"
#include "engine/scene/GameObject.h"
#include "rules/FpsCounter.h"

namespace metro::content {

using eng::Color;
using eng::Ref;
using eng::Transform;
using eng::Vector2;
using Setting = GameSettings::Setting;

namespace {

const Color kSheet(0.0f, 0.0f, 0.0f, 0.8f);
const Color kText(0.95f, 0.95f, 0.9f, 1.0f);
const Color kButton(0.2f, 0.24f, 0.3f, 0.95f);
const Color kDanger(0.6f, 0.16f, 0.14f, 0.95f);

constexpr float kRowHeight = 64.0f;

template <class F>
eng::Button& Button(std::string_view name, Transform& parent, Vector2 position, Vector2 size,
                    std::string_view caption, Color color, F&& onClick) {
    eng::Button& b = ui::MakeButton(name, parent, {0.5f, 0.5f}, position, size, caption, color);
    // The plate as the ride's screens show it; a warning colour tints it.
    ui::Sliced(*b.gameObject().GetComponent<eng::Image>(), CabSprites::ButtonPlate(),
               color == kButton ? Color::white() : color);
    b.onClick.AddListener(std::forward<F>(onClick));
    return b;
}

// Relies on MakeButton giving the button a child named "Caption" with a Text on it; neither lookup
// is checked, so renaming that child breaks the toggles.
eng::Text& Caption(eng::Button& b) {
    return *b.transform().Find("Caption")->gameObject().GetComponent<eng::Text>();
}

// `name` becomes the row object's name, `label` is what the player reads, and `setting` ties the
// row to its value.
struct Row {
    const char* name;
    const char* label;
    Setting setting;
};

}  // namespace

SettingsScreen& BuildSettingsScreen(Transform& canvas, bool erase,
                                    std::function<void()> on_erased) {
    eng::RectTransform& sheet = ui::Stretch("SettingsScreen", canvas);
    ui::Fill(sheet, kSheet);  // nothing behind it can be worked
    Transform& st = sheet.transform();
    SettingsScreen& screen = sheet.gameObject().AddComponent<SettingsScreen>();
    SettingsScreen::Instance = &screen;
    screen.on_erased = std::move(on_erased);
    const Ref<SettingsScreen> self(&screen);

    // The order here is the order on the card from top to bottom, and the first row also supplies
    // the control marked first on screen.
    std::vector<Row> rows = {{"FxVolume", "EFFECTS VOLUME", Setting::FxVolume},
                             {"AmbienceVolume", "AMBIENCE VOLUME", Setting::AmbienceVolume},
                             {"Mute", "MUTE", Setting::Mute},
                             {"SwapLevers", "SWAP SPEED AND BRAKE LEVERS", Setting::SwapLevers}};
    // The hook may be unset, so it is tested before the call. Like the fullscreen row, this one is
    // decided once, when the card is built.
    if (VibrationAvailable && VibrationAvailable())
        rows.push_back({"Vibration", "VIBRATION", Setting::Vibration});
    rows.push_back({"ShowFps", "SHOW FRAMES PER SECOND", Setting::ShowFps});
    if (FullscreenAvailable && FullscreenAvailable())
        rows.push_back({"Fullscreen", "FULLSCREEN", Setting::Fullscreen});

    // The card grows with its rows. With five it is 190 + 320 = 510 high: rows sit at y = 135 down
    // to -121 and the buttons at -205. Each added row moves both ends by 32, so the 84 between the
    // last row and the buttons stays the same.
    const float card_h = 190 + kRowHeight * float(rows.size());
    eng::RectTransform& card = ui::Box("Card", st, {0.5f, 0.5f}, {0, 0}, {820, card_h});
    ui::Sliced(ui::Fill(card, Color::white()), CabSprites::PanelPlate()).SetRaycastTarget(false);
    Transform& ct = card.transform();
    ui::Label(ui::Box("Title", ct, {0.5f, 1}, {0, -16}, {700, 64}), "SETTINGS", 48, kText)
        .SetFontStyle(eng::FontStyle::Bold);

    float y = card_h / 2 - 120;
    bool first = true;
    for (const Row& r : rows) {
        eng::RectTransform& row = ui::Box(r.name, ct, {0.5f, 0.5f}, {0, y}, {760, kRowHeight});
        Transform& rt = row.transform();
        ui::Label(ui::Box("Label", rt, {0, 0.5f}, {10, 0}, {460, 50}), r.label, 26, kText,
                  eng::TextAnchor::MiddleLeft)
            .SetRaycastTarget(false);
        // Copied so that the listeners capture the value; `r` refers into the local `rows`, which
        // is gone by the time a button is pressed.
        const Setting s = r.setting;
        // A setting with more than two values gets minus and plus buttons around a figure. One
        // that is only on or off gets a single button that sends +1 whichever way it is being
        // switched, leaving the return from 1 to 0 to Step.
        if (GameSettings::Max(s) > 1) {
            eng::Button& down = Button("Down", rt, {120, 0}, {64, 54}, "-", kButton,
                                       [s] { SettingsScreen::Step(s, -1); });
            eng::Text& value =
                ui::Label(ui::Box("Value", rt, {0.5f, 0.5f}, {210, 0}, {96, 50}), "", 28, kText);
            value.SetRaycastTarget(false);
            Button("Up", rt, {300, 0}, {64, 54}, "+", kButton, [s] { SettingsScreen::Step(s, 1); });
            // Indexed by the setting, not by the row's position, because optional rows can be
            // missing. The entry of a missing row is not filled in here.
            screen.values[int(s)] = &value;
            if (first) down.SetFirstOnScreen(true);
        } else {
            eng::Button& toggle = Button("Toggle", rt, {250, 0}, {180, 54}, "OFF", kButton,
                                         [s] { SettingsScreen::Step(s, 1); });
            // A toggle has no separate figure: its own caption shows the state, and "OFF" is just
            // the text it is built with.
            screen.values[int(s)] = &Caption(toggle);
            if (first) toggle.SetFirstOnScreen(true);
        }
        first = false;
        y -= kRowHeight;
    }

    const float bottom = -card_h / 2 + 50;
    // Back sits in the middle when it is alone and moves 200 to the left when the erase button
    // shares the line.
    Button("Back", ct, {erase ? -200.0f : 0.0f, bottom}, {250, 66}, "BACK", kButton, [self] {
        if (self) self->Back();
    });
    if (erase) {
        Button("Erase", ct, {200, bottom}, {300, 66}, "ERASE PROGRESS", kDanger, [self] {
            if (self) self->AskToErase();
        });
        // The question covers the card: the answer is the only thing to press.
        eng::RectTransform& ask = ui::Stretch("ConfirmErase", ct);
        ui::Sliced(ui::Fill(ask, Color(0.16f, 0.1f, 0.1f, 1.0f)), CabSprites::PanelPlate(),
                   Color(1.0f, 0.85f, 0.85f, 1.0f));
        ui::Label(ui::Box("Question", ask.transform(), {0.5f, 0.5f}, {0, 60}, {740, 200}),
                  "ERASE ALL PROGRESS?\nCOINS, MISSIONS, LINES, UPGRADES, ACHIEVEMENTS AND RECORDS "
                  "START OVER. THE SETTINGS STAY. THIS CANNOT BE UNDONE.",
                  28, kText)
            .SetRaycastTarget(false);
        // Keeping is the answer marked first on screen, so the harmless choice comes before the
        // one that cannot be undone.
        Button("Keep", ask.transform(), {-170, -110}, {280, 70}, "KEEP PROGRESS", kButton, [self] {
            if (self) self->KeepProgress();
        }).SetFirstOnScreen(true);
        Button("Erase", ask.transform(), {170, -110}, {280, 70}, "ERASE", kDanger, [self] {
            if (self) self->Erase();
        });
        ask.gameObject().SetActive(false);
        // Set only when the card offers erasing; otherwise `confirm_erase` is left as it was, and
        // no button here leads to the question.
        screen.confirm_erase = &ask.gameObject();
    }
    sheet.gameObject().SetActive(false);
    return screen;
}

// The screen holding the button is remembered and passed to Open at each press. If the settings
// screen no longer exists, the press does nothing.
eng::Button& AddSettingsButton(Transform& screen, Vector2 anchor, Vector2 position, Vector2 size,
                               Ref<SettingsScreen> settings) {
    Ref<eng::GameObject> from(&screen.gameObject());
    eng::Button& b =
        ui::MakeButton("Settings", screen, anchor, position, size, "SETTINGS", kButton);
    ui::Sliced(*b.gameObject().GetComponent<eng::Image>(), CabSprites::ButtonPlate());
    b.onClick.AddListener([settings, from] {
        if (settings) settings->Open(from.get());
    });
    return b;
}

// Knows "settings" and "missions"; another name returns false and changes nothing, as does a menu
// without "Start". The settings open with Start as the screen they came from, while for missions
// Start is switched off and its sibling "Level" on. That sibling is looked up before Start is
// hidden, so a failure never leaves the menu blank.
bool OpenMenuScreen(std::string_view which) {
    eng::GameObject* start = eng::GameObject::Find("Start");
    if (!start) return false;
    if (which == "settings") {
        SettingsScreen* s = SettingsScreen::Instance.get();
        if (s) s->Open(start);
        return s != nullptr;
    }
    eng::Transform* level =
        start->transform().parent() ? start->transform().parent()->Find("Level") : nullptr;
    if (which != "missions" || !level) return false;
    start->SetActive(false);
    level->gameObject().SetActive(true);
    return true;
}

void AddFpsCounter(Transform& canvas) {
    eng::Text& label = ui::Label(ui::Box("Fps", canvas, {0.5f, 1}, {0, -4}, {200, 30}), "", 22,
                                 Color(0.6f, 1.0f, 0.6f, 1.0f));
    label.SetRaycastTarget(false);
    // Disables the text alone, so the counter on the same object stays active and can turn it on.
    label.SetEnabled(false);
    label.gameObject().AddComponent<FpsCounter>([&](FpsCounter& f) { f.label = &label; });
}

}  // namespace metro::content
