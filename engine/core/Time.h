#pragma once
#include <cstdint>

namespace eng {

// The game clock. The runtime advances it once per frame by the fixed step times the
// time scale; real time advances by the fixed step whatever the scale.
struct TimeState {
    double step = 1.0 / 60.0;
    double timeScale = 1.0;
    double delta = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    std::int64_t frame = 0;
};

class Time {
public:
    static float deltaTime() { return float(state.delta); }
    static float unscaledDeltaTime() { return float(state.step); }
    static float time() { return float(state.time); }
    static double timeAsDouble() { return state.time; }
    static float unscaledTime() { return float(state.unscaledTime); }
    static double unscaledTimeAsDouble() { return state.unscaledTime; }
    static float realtimeSinceStartup() { return float(state.unscaledTime); }
    static float timeScale() { return float(state.timeScale); }
    static void SetTimeScale(float scale) { state.timeScale = scale < 0.0f ? 0.0 : double(scale); }
    static std::int64_t frameCount() { return state.frame; }

    using State = TimeState;
    // Owned by the runtime; read through the accessors above.
    static inline State state{};
};

}  // namespace eng
