/*
 * Routes cues to the sources of a single board, held in Instance.
 */
#include "audio/UiSounds.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"

namespace metro {

float UiSounds::Play(Cue cue) {
    UiSounds* board = Instance.get();
    eng::AudioSource* s = board ? board->sources[std::size_t(cue)].get() : nullptr;
    if (!s) return 0.0f;
    s->Play();
    return s->clip() ? s->clip()->length() : 0.0f;
}

void UiSounds::Awake() {
    // A second board destroys itself before subscribing, so each click plays once.
    if (Instance && Instance.get() != this) {
        eng::Destroy(gameObject());
        return;
    }
    Instance = this;
    eng::Button::AnyClick().Add(this, &UiSounds::OnClick);
}

void UiSounds::OnDestroy() {
    // A duplicate never subscribed, and must not clear the surviving board's Instance.
    if (Instance.get() != this) return;
    eng::Button::AnyClick().Remove(this, &UiSounds::OnClick);
    Instance = nullptr;
}

void UiSounds::OnClick(eng::Button*) {
    Play(Cue::Click);
}

}  // namespace metro
