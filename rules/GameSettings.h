#pragma once
#include <array>
#include <string_view>

#include "engine/scene/Event.h"

namespace metro {

// The player's settings: sound volumes and mute, swapped levers, vibration, the frame
// counter and fullscreen. They live in the same store as the progress (their own keys
// beside the progress keys), are read with it, and each change is saved at once and
// announced through Changed() so whatever depends on a setting follows it immediately.
class GameSettings {
public:
    enum class Setting {
        FxVolume,
        AmbienceVolume,
        Mute,
        SwapLevers,
        Vibration,
        ShowFps,
        Fullscreen
    };
    static constexpr int kSettings = 7;

    // Preference keys.
    static constexpr std::string_view _fx_volume = "fx volume";
    static constexpr std::string_view _ambience_volume = "ambience volume";
    static constexpr std::string_view _mute = "mute";
    static constexpr std::string_view _swap_levers = "swap levers";
    static constexpr std::string_view _vibration = "vibration";
    static constexpr std::string_view _show_fps = "show fps";
    static constexpr std::string_view _fullscreen = "fullscreen";

    static constexpr int kMaxVolume = 100;

    // The stored value: a volume 0..kMaxVolume, a switch 0 or 1.
    static int Get(Setting s);
    // Clamps into the setting's range; when the value changes it is written to the store,
    // saved, and Changed() is invoked with the setting.
    static void Set(Setting s, int value);
    static void Toggle(Setting s) { Set(s, Get(s) ? 0 : 1); }

    // Gains for the sound code: 0..1, and 0 while muted.
    static float FxGain();
    static float AmbienceGain();
    static bool Muted() { return Get(Setting::Mute) != 0; }
    static bool SwapLevers() { return Get(Setting::SwapLevers) != 0; }
    static bool Vibration() { return Get(Setting::Vibration) != 0; }
    static bool ShowFps() { return Get(Setting::ShowFps) != 0; }
    static bool Fullscreen() { return Get(Setting::Fullscreen) != 0; }

    static std::string_view Key(Setting s);
    static int Default(Setting s);
    static int Max(Setting s);

    // Reads every setting from eng::PlayerPrefs (missing keys take their defaults, stored
    // values out of range are clamped with a warning). Invokes Changed() for each setting
    // whose value differs from before, so a store read late still takes effect.
    static void Load();
    // Every setting back to its default in memory; subscribers are dropped (tests, new runs).
    static void Reset();

    static eng::Event<Setting>& Changed();

private:
    static std::array<int, kSettings>& values();
};

}  // namespace metro
