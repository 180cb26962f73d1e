/*
 * Remembers each voice's clip, volume and pitch on their way to the inner backend, so that Play
 * can report them to the listener. The records start at volume 1 and pitch 1.
 */
#include "engine/audio/TappedAudioBackend.h"

namespace eng {

void TappedAudioBackend::DestroyVoice(AudioVoice voice) {
    voices_.erase(voice);
    inner_->DestroyVoice(voice);
}

void TappedAudioBackend::SetClip(AudioVoice voice, std::shared_ptr<const AudioClip> clip) {
    // Copied here first, because the next line moves the pointer away.
    voices_[voice].clip = clip;
    inner_->SetClip(voice, std::move(clip));
}

void TappedAudioBackend::SetVolume(AudioVoice voice, float volume) {
    voices_[voice].volume = volume;
    inner_->SetVolume(voice, volume);
}

void TappedAudioBackend::SetPitch(AudioVoice voice, float pitch) {
    voices_[voice].pitch = pitch;
    inner_->SetPitch(voice, pitch);
}

void TappedAudioBackend::Play(AudioVoice voice) {
    inner_->Play(voice);
    const auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.clip && listener_)
        listener_(*it->second.clip, it->second.volume, it->second.pitch);
}

}  // namespace eng
