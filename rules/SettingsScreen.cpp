/*
 * Shows the settings and keeps their rows current. Enabling the object refreshes the rows and
 * subscribes to GameSettings::Changed, and disabling it unsubscribes, so Open and Back only need
 * to switch objects. Step changes a setting without touching the rows, which follow through
 * OnChanged.
 */
#include "rules/SettingsScreen.h"

#include "engine/scene/GameObject.h"
#include "rules/StaticData.h"
#include "rules/TextFormat.h"

namespace metro {

void SettingsScreen::Open(eng::GameObject* from) {
    from_ = from;
    if (from) from->SetActive(false);
    gameObject().SetActive(true);
}

void SettingsScreen::Back() {
    gameObject().SetActive(false);
    // The opener may be null or gone by now, in which case nothing is shown again.
    if (eng::GameObject* from = from_.get()) from->SetActive(true);
    from_ = nullptr;
}

void SettingsScreen::Refresh() {
    for (int i = 0; i < GameSettings::kSettings; ++i) {
        eng::Text* t = values[i].get();
        if (!t) continue;
        const auto s = GameSettings::Setting(i);
        if (GameSettings::Max(s) > 1)
            SetNumberText(t, GameSettings::Get(s));
        else
            t->SetText(GameSettings::Get(s) ? "ON" : "OFF");
    }
}

void SettingsScreen::Step(GameSettings::Setting s, int direction) {
    if (GameSettings::Max(s) > 1) {
        // On the grid already, 40 goes to 50 or 30; rounding up before stepping down is what keeps
        // 35 from skipping to 20.
        const int now = GameSettings::Get(s);
        // Back onto the grid of steps first, so a stored 35 goes to 40 or 30.
        const int snapped = direction > 0
                                ? (now / kVolumeStep + 1) * kVolumeStep
                                : ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
        GameSettings::Set(s, snapped);
    } else {
        GameSettings::Toggle(s);
    }
}

void SettingsScreen::AskToErase() {
    if (eng::GameObject* c = confirm_erase.get()) c->SetActive(true);
}

void SettingsScreen::Erase() {
    StaticData::EraseProgress();
    // Hides the question now that it is answered; it serves as the "no" answer as well.
    KeepProgress();
    Refresh();
    if (on_erased) on_erased();
}

void SettingsScreen::KeepProgress() {
    if (eng::GameObject* c = confirm_erase.get()) c->SetActive(false);
}

void SettingsScreen::OnEnable() {
    // A question left open when the screen was closed must not greet the player again.
    KeepProgress();
    // Changes made while the screen was off were not heard, so the rows are read anew.
    Refresh();
    GameSettings::Changed().Add(this, &SettingsScreen::OnChanged);
}

void SettingsScreen::OnDisable() {
    GameSettings::Changed().Remove(this, &SettingsScreen::OnChanged);
}

void SettingsScreen::OnChanged(GameSettings::Setting) {
    Refresh();
}

}  // namespace metro
