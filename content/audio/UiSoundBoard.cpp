/*
 * Builds the object that plays the interface's sounds: a persistent board with one child audio
 * source per cue, handed to UiSounds as an array indexed by cue. UiSounds::Instance decides
 * whether a board is already there, so repeated calls do not stack up duplicates.
 */
#include "content/audio/UiSoundBoard.h"

#include <memory>

#include "audio/SoundGroup.h"
#include "audio/SoundVolumes.h"
#include "audio/UiSounds.h"
#include "content/audio/UiClips.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace metro::content {

namespace {

eng::AudioSource& Cue(eng::GameObject& board, const char* name,
                      std::shared_ptr<eng::AudioClip> clip, float volume) {
    // The initialiser borrows the parameters by reference and moves the clip out, so it is good
    // for one run, during this call.
    return eng::GameObject::Create(name, &board.transform())
        .AddComponent<eng::AudioSource>([&](eng::AudioSource& s) {
            s.SetClip(std::move(clip));
            s.SetPlayOnAwake(false);
            s.SetVolume(volume);
            s.SetGroup(int(SoundGroup::Effects));
        });
}

}  // namespace

void EnsureUiSounds() {
    // With a board already in place, a new scene just has the volume settings applied again.
    if (UiSounds::Instance) {
        SoundVolumes::Apply();
        return;
    }
    eng::GameObject& board = eng::GameObject::Create("UiSounds");
    eng::DontDestroyOnLoad(board);
    using C = UiSounds::Cue;
    // Slots follow the enum's values, not the order of these lines. A cue added to UiSounds::Cue
    // needs its own line here, or its slot keeps a default Ref.
    std::array<eng::Ref<eng::AudioSource>, UiSounds::kCues> sources;
    sources[std::size_t(C::Click)] = &Cue(board, "Click", UiClips::Click(), 0.6f);
    sources[std::size_t(C::Refused)] = &Cue(board, "Refused", UiClips::Refused(), 0.7f);
    sources[std::size_t(C::Coin)] = &Cue(board, "Coin", UiClips::Coin(), 0.6f);
    sources[std::size_t(C::Penalty)] = &Cue(board, "Penalty", UiClips::Penalty(), 0.8f);
    sources[std::size_t(C::Achievement)] = &Cue(board, "Achievement", UiClips::Achievement(), 0.8f);
    sources[std::size_t(C::Win)] = &Cue(board, "Win", UiClips::Win(), 0.9f);
    sources[std::size_t(C::Lose)] = &Cue(board, "Lose", UiClips::Lose(), 0.9f);
    board.AddComponent<SoundVolumes>();
    board.AddComponent<UiSounds>([&](UiSounds& u) { u.sources = sources; });
}

}  // namespace metro::content
