/*
 * Builds the on-screen side of the mission rules in one pass: it makes boxes under the canvas,
 * connects their texts and pictures to the rule components and leaves the boxes hidden until
 * something shows them. Once the boxes exist they are sorted into drawing order among the widgets
 * already on the canvas. Last, the components are gathered in one GameEvents object, which is
 * handed to the ride controller together with the tutorial.
 */
#include "content/scenes/GameRulesUi.h"

#include <vector>

#include "content/menu/RulesSprites.h"
#include "content/scenes/CabSprites.h"
#include "content/scenes/ModalShade.h"
#include "content/scenes/TutorialPointer.h"
#include "content/scenes/UiBuild.h"
#include "content/track/SignalHead.h"
#include "content/train/PartMesh.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ride/MainController.h"
#include "rules/MoneyIndicator.h"
#include "rules/Penalty.h"
#include "rules/Semaphore.h"
#include "rules/Timer.h"
#include "rules/game/AchievUnlocked.h"
#include "rules/game/GameEvents.h"
#include "rules/game/SpeedGoal.h"
#include "rules/game/SpeedLimit.h"
#include "rules/game/Tutorial.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::Transform;

const Color kPanel(0.08f, 0.09f, 0.11f, 0.88f);
const Color kText(0.95f, 0.95f, 0.9f, 1.0f);
const Color kGold(1.0f, 0.82f, 0.2f, 1.0f);
const Color kRed(1.0f, 0.3f, 0.25f, 1.0f);

// Makes a plate that takes no taps. The indicators need this because they end up drawn above the
// pause button; the achievement popup, also made here, lets a tap beside its close button fall
// through to the clear sheet behind it.
eng::RectTransform& Panel(std::string_view name, Transform& parent, eng::Vector2 anchor,
                          eng::Vector2 position, eng::Vector2 size, Color color = kPanel) {
    eng::RectTransform& r = ui::Box(name, parent, anchor, position, size);
    ui::Sliced(ui::Fill(r, color), CabSprites::TintPlate(), color).SetRaycastTarget(false);
    return r;
}

}  // namespace

// Call it after the cab's widgets, the pause button and the ride's screens are on the canvas and
// mc.lose_screen is set. They are looked up here by name, and one that isn't found is skipped
// without an error, leaving its ring, drawing order or text unset.
void BuildGameRulesUi(MainController& mc, Transform& canvas) {
    GameObject& rules_go = GameObject::Create("GameRules");
    GameEvents& rules = rules_go.AddComponent<GameEvents>();
    // A Ref rather than the plain reference, because the close button's listener keeps a copy
    // after this function has returned.
    Ref<MainController> ctl(&mc);

    // --- The signal: the model in the tunnel and the indicator at the top left.
    Semaphore& sem = SignalHead::Build();
    eng::RectTransform& indicator = Panel("SignalIndicator", canvas, {0, 1}, {24, -24}, {110, 170});
    eng::RectTransform& lamp_box =
        ui::Box("Lamp", indicator.transform(), {0.5f, 1}, {0, -12}, {80, 80});
    eng::Image& lamp = ui::Fill(lamp_box, Color(1, 0, 0, 1), CabSprites::Lamp());
    lamp.SetRaycastTarget(false);
    eng::Text& distance = ui::Label(
        ui::Box("Distance", indicator.transform(), {0.5f, 0}, {0, 14}, {110, 50}), "", 30, kText);
    indicator.gameObject().SetActive(false);
    // The signal's model stands in the tunnel, apart from the canvas, so it is given its
    // indicator's box, lamp picture and distance text by pointer.
    sem.Indicator = &indicator.gameObject();
    sem.Light = &lamp;
    sem.label = &distance;

    // --- The speed-limit sign, beside the signal's indicator.
    eng::RectTransform& limit_box = ui::Box("SpeedLimit", canvas, {0, 1}, {150, -24}, {130, 130});
    eng::RectTransform& sign_box = ui::Stretch("Sign", limit_box.transform());
    ui::Fill(sign_box, Color::white(), CabSprites::LimitSign()).SetRaycastTarget(false);
    eng::Text& limit_label =
        ui::Label(ui::Stretch("Limit", sign_box.transform()), "", 50, Color(0.1f, 0.1f, 0.1f, 1));
    // The component sits on the outer box and the_sign is the child, so the sign can be switched
    // off without switching off the component's own object.
    SpeedLimit& limit = limit_box.gameObject().AddComponent<SpeedLimit>([&](SpeedLimit& s) {
        s.the_sign = &sign_box.gameObject();
        s.label = &limit_label;
    });
    limit_box.gameObject().SetActive(false);

    // --- The countdown of a timed mission, at the top.
    eng::RectTransform& timer_box = Panel("Timer", canvas, {0.5f, 1}, {0, -20}, {240, 70});
    eng::Text& timer_label = ui::Label(ui::Stretch("Time", timer_box.transform()), "", 44, kText);
    Timer& timer =
        timer_box.gameObject().AddComponent<Timer>([&](Timer& t) { t.label = &timer_label; });
    timer_box.gameObject().SetActive(false);

    // --- A top-speed mission's goal, where a timed mission has its countdown.
    eng::RectTransform& goal_box = Panel("SpeedGoal", canvas, {0.5f, 1}, {0, -20}, {400, 62});
    eng::Text& goal_label = ui::Label(ui::Stretch("Goal", goal_box.transform()), "", 30, kText);
    goal_label.SetFontStyle(eng::FontStyle::Bold);
    goal_box.gameObject().SetActive(false);

    // --- The coin counter of free ride, at the top right beside the pause button.
    eng::RectTransform& coins_box = Panel("Coins", canvas, {1, 1}, {-150, -20}, {220, 64});
    ui::Fill(ui::Box("Coin", coins_box.transform(), {0, 0.5f}, {10, 0}, {48, 48}), Color::white(),
             RulesSprites::Coin())
        .SetRaycastTarget(false);
    eng::Text& coins_label =
        ui::Label(ui::Stretch("Amount", coins_box.transform(), {0.3f, 0}, {0.95f, 1}), "0", 36,
                  kGold, eng::TextAnchor::MiddleRight);
    MoneyIndicator& money = coins_box.gameObject().AddComponent<MoneyIndicator>(
        [&](MoneyIndicator& m) { m.label = &coins_label; });
    coins_box.gameObject().SetActive(false);

    // --- The penalty popup: one row (what for, the coin, how much) in the column under the
    // countdown, below the stop aid's plate and verdict and above the cab's hints, so that
    // none of them covers another when they come together.
    eng::RectTransform& pen_box = Panel("Penalty", canvas, {0.5f, 1}, {-90, -220}, {560, 60},
                                        Color(0.25f, 0.03f, 0.03f, 0.9f));
    // The row is divided by fractions of its 560 units: the text ends at 0.66 (about 370) and the
    // figure starts at 0.755 (about 423), which leaves some 53 units for the 38-wide coin.
    eng::Text& pen_type =
        ui::Label(ui::Stretch("Type", pen_box.transform(), {0.03f, 0}, {0.66f, 1}), "", 32, kText,
                  eng::TextAnchor::MiddleRight);
    ui::Fill(ui::Box("Coin", pen_box.transform(), {0.66f, 0.5f}, {34, 0}, {38, 38}), Color::white(),
             RulesSprites::Coin())
        .SetRaycastTarget(false);
    eng::Text& pen_value =
        ui::Label(ui::Stretch("Value", pen_box.transform(), {0.755f, 0}, {0.98f, 1}), "", 32, kRed,
                  eng::TextAnchor::MiddleLeft);
    // One group over the whole row lets the text, coin and figure fade together through a single
    // alpha, and keeps all of them from taking taps.
    eng::CanvasGroup& pen_alpha = pen_box.gameObject().AddComponent<eng::CanvasGroup>();
    pen_alpha.SetBlocksRaycasts(false);
    Penalty& penalty = pen_box.gameObject().AddComponent<Penalty>([&](Penalty& p) {
        p.type_label = &pen_type;
        p.value_label = &pen_value;
        p.alpha_group = &pen_alpha;
    });
    pen_box.gameObject().SetActive(false);

    // --- The achievement popup: picture, name, level, what to do next, and its close button.
    eng::RectTransform& popup_box = Panel("AchievUnlocked", canvas, {0.5f, 0.5f}, {0, 20},
                                          {640, 400}, Color(0.1f, 0.12f, 0.16f, 0.96f));
    ui::Label(ui::Box("Title", popup_box.transform(), {0.5f, 1}, {0, -14}, {600, 40}),
              "ACHIEVEMENT UNLOCKED", 28, kGold);
    eng::Image& popup_img = ui::Fill(
        ui::Box("Picture", popup_box.transform(), {0, 1}, {30, -70}, {140, 140}), Color::white());
    popup_img.SetRaycastTarget(false);
    eng::Text& popup_name =
        ui::Label(ui::Box("Name", popup_box.transform(), {0, 1}, {200, -80}, {410, 50}), "", 34,
                  kText, eng::TextAnchor::MiddleLeft);
    eng::Text& popup_level =
        ui::Label(ui::Box("Level", popup_box.transform(), {0, 1}, {200, -140}, {410, 44}), "", 30,
                  kGold, eng::TextAnchor::MiddleLeft);
    // Placed from the card's foot while the picture hangs from its top. On the 400-high card the
    // picture ends at 70 + 140 = 210 and this box begins at 400 - 96 - 90 = 214, so making either
    // larger needs a taller card.
    eng::Text& popup_desc =
        ui::Label(ui::Box("Description", popup_box.transform(), {0.5f, 0}, {0, 96}, {580, 90}), "",
                  24, kText);
    AchievUnlocked& popup =
        popup_box.gameObject().AddComponent<AchievUnlocked>([&](AchievUnlocked& a) {
            a.img = &popup_img;
            a.name_label = &popup_name;
            a.level_label = &popup_level;
            a.description_label = &popup_desc;
        });
    eng::Button& close = ui::MakeButton("CloseButton", popup_box.transform(), {0.5f, 0}, {0, 16},
                                        {220, 64}, "OK", Color(0.2f, 0.5f, 0.3f, 1));
    ui::Sliced(*close.gameObject().GetComponent<eng::Image>(), CabSprites::TintPlate(),
               Color(0.25f, 0.62f, 0.36f, 1));
    // The popup is hidden before Resume is called, as the pause screen's own button does, because
    // the popup is one of the controller's hold_screens (added below).
    close.onClick.AddListener([ctl, p = Ref<GameObject>(&popup_box.gameObject())] {
        if (p) p->SetActive(false);
        if (ctl) ctl->Resume();
    });
    close.SetFirstOnScreen(true);
    popup_box.gameObject().SetActive(false);

    // --- The tutorial panel: at the top of the view, under the countdown, clear of the
    // instruments, the levers and the strip map. A tap anywhere on it shows the next text.
    eng::RectTransform& tut_box = ui::Box("Tutorial", canvas, {0.5f, 1}, {0, -100}, {560, 176});
    // Made without Panel, which would turn raycasts off: this plate has to stay a raycast target
    // for the Button added below to receive taps anywhere on it.
    ui::Sliced(ui::Fill(tut_box, Color(0.06f, 0.08f, 0.12f, 0.93f)), CabSprites::TintPlate(),
               Color(0.06f, 0.08f, 0.12f, 0.93f));
    ui::Fill(ui::Box("Accent", tut_box.transform(), {0, 0.5f}, {10, 6}, {6, 130}), kGold)
        .SetRaycastTarget(false);
    eng::Text& tut_label =
        ui::Label(ui::Box("Text", tut_box.transform(), {0.5f, 1}, {8, -14}, {510, 122}), "", 25,
                  kText, eng::TextAnchor::MiddleCenter);
    // A text too long for the 510 by 122 box at size 25 shrinks to fit, but not below 18.
    tut_label.SetResizeTextForBestFit(true);
    tut_label.SetResizeTextMinSize(18);
    tut_label.SetResizeTextMaxSize(25);
    ui::Label(ui::Box("Hint", tut_box.transform(), {0.5f, 0}, {0, 8}, {520, 26}), "TAP TO CONTINUE",
              16, Color(0.7f, 0.75f, 0.8f, 1))
        .SetFontStyle(eng::FontStyle::Bold);
    Tutorial& tutorial =
        tut_box.gameObject().AddComponent<Tutorial>([&](Tutorial& t) { t.label = &tut_label; });
    eng::Button& tut_button = tut_box.gameObject().AddComponent<eng::Button>();
    tut_button.onClick.AddListener([t = Ref<Tutorial>(&tutorial)] {
        if (t) t->Click();
    });
    tut_button.SetFirstOnScreen(true);  // Enter reads on, like a tap
    tut_box.gameObject().SetActive(false);

    // Rings over the widgets the tutorial's texts speak of (sequence, text).
    using Step = TutorialPointer::Step;
    // The numbers are positions in the tutorial, counted from 0, so inserting or reordering texts
    // there means renumbering here. A text may have several rings: {2, 1} is listed for both
    // levers.
    const struct {
        const char* widget;
        std::vector<Step> steps;
    } pointed[] = {
        {"Lights", {{0, 1}}},
        {"Horn", {{0, 1}}},
        {"SpeedLever", {{0, 2}, {0, 3}, {0, 7}, {2, 1}}},
        {"BrakeLever", {{0, 4}, {0, 5}, {2, 1}, {2, 2}}},
        {"Doors", {{0, 6}}},
        {"Speedometer", {{3, 0}}},
        {"Timer", {{4, 1}, {5, 1}, {6, 1}, {7, 0}, {8, 0}, {10, 1}}},
    };
    TutorialPointer& pointer = canvas.gameObject().AddComponent<TutorialPointer>();
    pointer.tutorial = &tutorial;
    // The callback checks its Ref first, so the tutorial can still call it after the pointer is
    // gone.
    tutorial.on_shown = [p = Ref<TutorialPointer>(&pointer)] {
        if (p) p->Wake();
    };
    for (const auto& p : pointed) {
        // "Timer" is found only because its box was made earlier in this function; the other names
        // come from the cab.
        Transform* widget = canvas.Find(p.widget);
        if (!widget) continue;
        // As a child of its widget, the ring follows it when the layout moves or resizes the
        // widget.
        eng::RectTransform& ring_box = ui::Stretch("TutorialRing", *widget);
        // On a stretched box the size delta is added to the parent's size, so the ring is 20 units
        // wider and higher than its widget.
        ring_box.SetSizeDelta({20, 20});
        eng::Image& ring =
            ui::Sliced(ui::Fill(ring_box, kGold), CabSprites::HighlightRing(), kGold);
        ring.SetRaycastTarget(false);
        ring_box.gameObject().SetActive(false);
        pointer.targets.push_back({&ring, p.steps});
    }

    // The ride's indicators sit under the pause and result screens. The tutorial and the
    // popup, on their clear sheet, are above the cab but under the pause button, so that the
    // player may pause (and leave) during the introduction, and under the screens it opens.
    eng::RectTransform& sheet = ui::Stretch("ModalShade", canvas);
    // Clear, yet left a raycast target, so while it is active it catches taps meant for the cab
    // beneath it.
    ui::Fill(sheet, Color::clear());
    sheet.gameObject().SetActive(false);
    ModalShade& shade = canvas.gameObject().AddComponent<ModalShade>();
    shade.shade = &sheet.gameObject();
    shade.panels = {&tut_box.gameObject(), &popup_box.gameObject()};
    if (Transform* screens = canvas.Find("PauseScreen")) {
        // The index is read once, before anything moves. Each box put there pushes PauseScreen and
        // the boxes placed before it one step up, so all six end up below the pause screen.
        const int at = screens->GetSiblingIndex();
        for (eng::RectTransform* hud :
             {&indicator, &limit_box, &timer_box, &goal_box, &coins_box, &pen_box})
            hud->transform().SetSiblingIndex(at);
    }
    if (Transform* pause_button = canvas.Find("Pause")) {
        const int at = pause_button->GetSiblingIndex();
        // The last one inserted ends up lowest, giving the order sheet, popup_box, tut_box, Pause.
        // The sheet must therefore stay last in this list; placed earlier, it would cover a panel
        // and take its taps.
        for (eng::RectTransform* panel : {&tut_box, &popup_box, &sheet})
            panel->transform().SetSiblingIndex(at);
    }
    // Whatever draws a full-screen ad, nothing of the cab can be worked under it.
    eng::RectTransform& ad_sheet = ui::Stretch("AdShade", canvas);
    ui::Fill(ad_sheet, Color::clear());
    ad_sheet.gameObject().SetActive(false);
    ModalShade& ad_shade = canvas.gameObject().AddComponent<ModalShade>();
    ad_shade.shade = &ad_sheet.gameObject();
    // This shade is given the ride to follow, where the first one is given a list of panels.
    ad_shade.ride = &mc;
    // Appended rather than assigned, since the list already holds the pause, review and settings
    // screens.
    mc.hold_screens.push_back(&tut_box.gameObject());
    mc.hold_screens.push_back(&popup_box.gameObject());

    rules.semaphore = &sem;
    rules.speed_limit = &limit;
    rules.money = &money;
    rules.penalty = &penalty;
    rules.timer = &timer;
    // The watcher gets an object of its own outside the canvas, so hiding goal_box doesn't switch
    // it off as well.
    GameObject::Create("SpeedGoalWatch").AddComponent<SpeedGoal>([&](SpeedGoal& g) {
        g.rules = &rules;
        g.panel = &goal_box.gameObject();
        g.label = &goal_label;
    });
    // Without a lose screen, or without a "LoseReason" child on it, rules.lose_reason keeps its
    // default.
    if (eng::GameObject* screen = mc.lose_screen.get())
        if (Transform* reason = screen->transform().Find("LoseReason"))
            rules.lose_reason = reason->gameObject().GetComponent<eng::Text>();
    rules.achiev_screen = &popup;
    rules.careful_driver_spr = RulesSprites::CarefulDriver();
    rules.on_target_spr = RulesSprites::OnTarget();
    rules.speed_lover_spr = RulesSprites::SpeedLover();
    rules.station_collector_spr = RulesSprites::StationCollector();
    rules.money_maker_spr = RulesSprites::MoneyMaker();

    // The hand-over comes last, when rules has all its parts. BuildGameScene first gave the
    // controller a plain RideRules, a RideTutor and test = true; these three lines replace them.
    mc.events = &rules;
    mc.tutor = &tutorial;
    mc.test = false;
}

}  // namespace metro::content
