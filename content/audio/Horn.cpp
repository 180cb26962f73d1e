/*
 * Runs the horn's volume envelope: Press and Release only set state, while Update moves the level
 * up or down and switches itself off once the sound has ended.
 */
#include "content/audio/Horn.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace metro::content {

void Horn::Press() {
    held_ = true;
    sounding_ = true;
    // level_ is kept, so a press during the fade swells from where it stands.
    blown_ = 0.0f;
    SetUpdating(true);
    eng::AudioSource* s = source.get();
    if (s && !s->isPlaying()) {
        s->SetVolume(level_ * volume);
        s->Play();
    }
}

void Horn::Release() {
    held_ = false;
}

void Horn::Update() {
    // Silent, it rests until the next press.
    if (!sounding()) return SetUpdating(false);
    const float dt = eng::Time::unscaledDeltaTime();
    blown_ += dt;
    const bool swelling = held_ || blown_ < min_blast;
    if (swelling)
        level_ = attack > 0.0f ? std::min(1.0f, level_ + dt / attack) : 1.0f;
    else
        level_ = release > 0.0f ? std::max(0.0f, level_ - dt / release) : 0.0f;
    eng::AudioSource* s = source.get();
    // Without the swelling test, a first frame with zero dt would stop the horn at level 0.
    if (level_ <= 0.0f && !swelling) {
        sounding_ = false;
        if (s) s->Stop();
        return;
    }
    if (s) s->SetVolume(level_ * volume);
}

void Horn::OnDisable() {
    held_ = false;
    sounding_ = false;
    level_ = 0.0f;
    if (eng::AudioSource* s = source.get()) s->Stop();
}

}  // namespace metro::content
