/*
 * Plays the part of the person in the cab, once a frame. The object hooks itself into the runtime,
 * notices when a new ride has begun, closes the tutorial and popups, and lets the driver decide
 * with the ride's time. Presses and lever moves go through the Actuator, whose Work is called at
 * the end of every frame.
 */
#include "sim/SimulatedPlayer.h"

#include "content/scenes/CabControls.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "sim/WidgetActuator.h"

namespace metro {

namespace {

// Depth first, the object itself before its children, so the first of several equal names wins.
eng::GameObject* FindInHierarchy(eng::Transform& t, std::string_view name) {
    if (t.gameObject().name() == name) return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (eng::GameObject* g = FindInHierarchy(t.GetChild(i), name)) return g;
    return nullptr;
}

// Also finds inactive objects, which GameObject::Find does not.
eng::GameObject* FindInScene(std::string_view name) {
    eng::Scene& scene = eng::SceneManager::GetActiveScene();
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        if (eng::GameObject* g = FindInHierarchy(scene.GetRoot(i).transform(), name)) return g;
    return nullptr;
}

eng::Button* PopupClose(eng::GameObject& popup) {
    eng::Transform* close = popup.transform().Find(SimulatedPlayer::kPopupCloseName);
    return close ? close->gameObject().GetComponent<eng::Button>() : nullptr;
}

}  // namespace

SimulatedPlayer::SimulatedPlayer(std::unique_ptr<RideDriver> driver,
                                 std::unique_ptr<Actuator> hands)
    : hands_(hands ? std::move(hands) : std::make_unique<WidgetActuator>()),
      driver_(std::move(driver)) {
    eng::Runtime::Current().AddFrameHook(this);
}

SimulatedPlayer::~SimulatedPlayer() {
    // The runtime may be gone before the player, and then there is no hook to take back.
    if (eng::Runtime::Exists()) eng::Runtime::Current().RemoveFrameHook(this);
}

// Looked up once per ride; any of the three may be missing and is then null.
void SimulatedPlayer::FindScreens() {
    tutorial_ = FindInScene(kTutorialName);
    popup_ = FindInScene(kPopupName);
    eng::GameObject* cab = FindInScene(content::CabControls::kObjectName);
    cab_ = cab ? cab->GetComponent<content::CabControls>() : nullptr;
    tutorialFrames_ = popupFrames_ = 0;
}

bool SimulatedPlayer::TapModal() {
    // Find passes over inactive objects, so a hidden tutorial doesn't take the tap and the popup
    // gets its turn.
    if (eng::GameObject* t = eng::GameObject::Find(kTutorialName))
        if (content::CabControls::Press(t->GetComponent<eng::Button>())) return true;
    if (eng::GameObject* p = eng::GameObject::Find(kPopupName))
        return content::CabControls::Press(PopupClose(*p));
    return false;
}

void SimulatedPlayer::OnFrameInput() {
    MainController* mc = MainController::Instance.get();
    if (!mc) {
        hands_->Work(nullptr);
        return;
    }
    if (ride_.get() != mc) {  // a new ride (the scene was loaded again)
        ride_ = mc;
        started_ = false;
        FindScreens();
    }
    content::CabControls* cab = cab_.get();
    if (eng::GameObject* t = tutorial_.get(); t && t->activeInHierarchy()) {
        // Presses once in every kTapFrames frames for as long as the tutorial shows, so a press
        // without effect is repeated.
        if (++tutorialFrames_ % kTapFrames == 0) hands_->Press(cab, t->GetComponent<eng::Button>());
    } else {
        tutorialFrames_ = 0;
    }
    if (eng::GameObject* p = popup_.get(); p && p->activeInHierarchy()) {
        if (++popupFrames_ % kTapFrames == 0) hands_->Press(cab, PopupClose(*p));
    } else {
        popupFrames_ = 0;
    }
    // The clock starts at the first frame that isn't paused. Until then the driver is given 0
    // seconds, so script commands due at 0 already run.
    if (!started_ && !mc->pause) {
        started_ = true;
        firstFrame_ = eng::Time::frameCount();
    }
    if (cab && driver_) {
        // Time is counted in frames: 150 frames at a step of 0.02 are 3 seconds.
        const double seconds =
            started_ ? double(eng::Time::frameCount() - firstFrame_) * eng::Time::state.step : 0.0;
        driver_->Drive(*mc, *cab, *hands_, seconds);
    }
    hands_->Work(cab);
}

}  // namespace metro
