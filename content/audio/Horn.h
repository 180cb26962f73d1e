#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace metro::content {

// The train's horn: it sounds while held, swelling in over `attack` seconds and dying away
// over `release` seconds after it is let go; a short tap still gives a blast of `min_blast`
// seconds. The envelope runs on real time, so the horn also answers while the ride is held.
// `source` loops the horn's steady chord (RideClips::Horn).
class Horn : public eng::Behaviour {
public:
    eng::Ref<eng::AudioSource> source;
    float volume = 0.9f;
    float attack = 0.15f;
    float release = 0.3f;
    float min_blast = 0.35f;

    void Press();
    void Release();
    bool held() const { return held_; }
    // Whether it can be heard (from the press until the fade has ended).
    bool sounding() const { return sounding_; }
    // 0 (silent) .. 1 (full), before `volume`.
    float level() const { return level_; }

    void Update() override;
    void OnDisable() override;

private:
    bool held_ = false;
    bool sounding_ = false;
    float level_ = 0.0f;
    float blown_ = 0.0f;  // seconds since the press
};

}  // namespace metro::content
