#include "audio/UiSounds.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"

namespace metro {

void UiSounds::Play(Cue cue) {
    UiSounds* board = Instance.get();
    if (!board) return;
    if (eng::AudioSource* s = board->sources[std::size_t(cue)].get()) s->Play();
}

void UiSounds::Awake() {
    if (Instance && Instance.get() != this) {
        eng::Destroy(gameObject());
        return;
    }
    Instance = this;
    eng::Button::AnyClick().Add(this, &UiSounds::OnClick);
}

void UiSounds::OnDestroy() {
    if (Instance.get() != this) return;
    eng::Button::AnyClick().Remove(this, &UiSounds::OnClick);
    Instance = nullptr;
}

void UiSounds::OnClick(eng::Button*) {
    Play(Cue::Click);
}

}  // namespace metro
