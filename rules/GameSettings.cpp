/*
 * Holds the settings in one in-memory array indexed by the enum, with the preference store behind
 * it. Load fills the array from the store, Get and the gains read only the array, and Set updates
 * both. Set and Load announce a setting only when its value really changes, so listeners are not
 * called for nothing.
 */
#include "rules/GameSettings.h"

#include "engine/platform/PlayerPrefs.h"
#include "rules/LoadClamped.h"

namespace metro {

namespace {

using Setting = GameSettings::Setting;

constexpr int Index(Setting s) {
    return static_cast<int>(s);
}

std::array<int, GameSettings::kSettings> Defaults() {
    std::array<int, GameSettings::kSettings> d{};
    // Casting the index relies on the enumerators running from 0 without gaps and kSettings
    // matching their number.
    for (int i = 0; i < GameSettings::kSettings; ++i) d[i] = GameSettings::Default(Setting(i));
    return d;
}

}  // namespace

std::array<int, GameSettings::kSettings>& GameSettings::values() {
    // Built on first use, so it is ready even for a call made during another file's static
    // initialisation.
    static std::array<int, kSettings> v = Defaults();
    return v;
}

eng::Event<GameSettings::Setting>& GameSettings::Changed() {
    static eng::Event<Setting> changed;
    return changed;
}

std::string_view GameSettings::Key(Setting s) {
    switch (s) {
        case Setting::FxVolume:
            return _fx_volume;
        case Setting::AmbienceVolume:
            return _ambience_volume;
        case Setting::Mute:
            return _mute;
        case Setting::SwapLevers:
            return _swap_levers;
        case Setting::Vibration:
            return _vibration;
        case Setting::ShowFps:
            return _show_fps;
        case Setting::Fullscreen:
            return _fullscreen;
    }
    return {};
}

int GameSettings::Default(Setting s) {
    switch (s) {
        case Setting::FxVolume:
        case Setting::AmbienceVolume:
            return kMaxVolume;
        // Vibration is a cue the player notices only where the platform has it; on by default.
        case Setting::Vibration:
            return 1;
        default:
            return 0;
    }
}

int GameSettings::Max(Setting s) {
    return s == Setting::FxVolume || s == Setting::AmbienceVolume ? kMaxVolume : 1;
}

int GameSettings::Get(Setting s) {
    return values()[Index(s)];
}

void GameSettings::Set(Setting s, int value) {
    const int clamped = value < 0 ? 0 : (value > Max(s) ? Max(s) : value);
    int& stored = values()[Index(s)];
    if (stored == clamped) return;
    // The array is updated before Changed() fires, so a listener calling Get sees the new value.
    stored = clamped;
    eng::PlayerPrefs::SetInt(Key(s), clamped);
    eng::PlayerPrefs::Save();
    Changed().Invoke(s);
}

float GameSettings::FxGain() {
    // The cast comes before the division, so a volume of 50 gives 0.5 rather than an integer 0.
    return Muted() ? 0.0f : static_cast<float>(Get(Setting::FxVolume)) / kMaxVolume;
}

float GameSettings::AmbienceGain() {
    return Muted() ? 0.0f : static_cast<float>(Get(Setting::AmbienceVolume)) / kMaxVolume;
}

void GameSettings::Load() {
    for (int i = 0; i < kSettings; ++i) {
        const Setting s = Setting(i);
        const int loaded = LoadClamped(Key(s), Default(s), 0, Max(s));
        if (values()[i] == loaded) continue;
        values()[i] = loaded;
        // Settings load one at a time in enum order, so a listener called here may still read old
        // values for later ones.
        Changed().Invoke(s);
    }
}

void GameSettings::Reset() {
    // Only memory is reset: the store keeps its values, and no listener hears of the change.
    values() = Defaults();
    Changed().Clear();
}

}  // namespace metro
