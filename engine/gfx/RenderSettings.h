#pragma once
#include "engine/core/Color.h"

namespace eng {

// Scene-wide look: the ambient light every lit surface gets, and linear distance fog that
// fades surfaces into the fog colour from fogStartDistance to fogEndDistance (world units
// from the camera). The scene sets them when it is built; they stay until changed.
class RenderSettings {
public:
    static Color ambientLight() { return ambientLight_; }
    static void SetAmbientLight(Color c) { ambientLight_ = c; }
    static bool fog() { return fog_; }
    static void SetFog(bool on) { fog_ = on; }
    static Color fogColor() { return fogColor_; }
    static void SetFogColor(Color c) { fogColor_ = c; }
    static float fogStartDistance() { return fogStart_; }
    static void SetFogStartDistance(float d) { fogStart_ = d; }
    static float fogEndDistance() { return fogEnd_; }
    static void SetFogEndDistance(float d) { fogEnd_ = d; }
    // Back to the defaults (no fog, a dim grey ambient).
    static void Reset() {
        ambientLight_ = Color(0.2f, 0.2f, 0.2f, 1.0f);
        fog_ = false;
        fogColor_ = Color(0.5f, 0.5f, 0.5f, 1.0f);
        fogStart_ = 0.0f;
        fogEnd_ = 300.0f;
    }

private:
    static inline Color ambientLight_{0.2f, 0.2f, 0.2f, 1.0f};
    static inline bool fog_ = false;
    static inline Color fogColor_{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStart_ = 0.0f;
    static inline float fogEnd_ = 300.0f;
};

}  // namespace eng
