/*
 * Keeps a source's settings in its own fields and mirrors them to a backend voice when there is
 * one. Setters store the value first and then push it if Voice() is not 0; EnsureVoice creates a
 * missing voice and hands it all the stored settings at once. A voice counts only while its
 * generation matches the installed backend, so after an Install the source behaves as if it had
 * none until Play or SetTime makes another.
 */
#include "engine/audio/AudioSource.h"

#include <string>

#include "engine/core/FloatBits.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace eng {

AudioSource::AudioSource() {
    AudioMixer::Link(*this);
}

// The voice and the list links are left at their defaults: sharing the voice would let one copy
// destroy the other's, and copied links would corrupt the mixer's list.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      mute_(other.mute_),
      playOnAwake_(other.playOnAwake_),
      group_(other.group_) {
    AudioMixer::Link(*this);
}

AudioSource::~AudioSource() {
    AudioMixer::Unlink(*this);
    // Voice() is 0 after the backend was replaced, so an old id is never used to destroy a voice
    // of the new one.
    if (AudioVoice v = Voice()) AudioBackend::Current().DestroyVoice(v);
}

AudioVoice AudioSource::Voice() const {
    return voice_ != 0 && voiceGeneration_ == AudioBackend::generation() ? voice_ : 0;
}

AudioVoice AudioSource::EnsureVoice() {
    if (AudioVoice v = Voice()) return v;
    AudioBackend& backend = AudioBackend::Current();
    voice_ = backend.CreateVoice();
    voiceGeneration_ = AudioBackend::generation();
    if (voice_ != 0) {
        backend.SetClip(voice_, clip_);
        backend.SetLoop(voice_, loop_);
        // Recorded along with the push, since ApplyVolume skips a level equal to pushedVolume_.
        pushedVolume_ = EffectiveVolume();
        backend.SetVolume(voice_, pushedVolume_);
        backend.SetPitch(voice_, pitch_);
    }
    return voice_;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    if (AudioVoice v = Voice()) AudioBackend::Current().SetClip(v, clip_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioVoice v = Voice()) AudioBackend::Current().SetLoop(v, loop_);
}

void AudioSource::SetVolume(float volume) {
    // Both comparisons are false for NaN, which comes through unchanged and is caught on the next
    // line.
    float clamped = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    if (!(clamped == clamped)) clamped = 0.0f;  // NaN
    // Mute, group and mixer gain push their own changes: the same level changes nothing.
    if (SameBits(clamped, volume_)) return;
    volume_ = clamped;
    ApplyVolume();
}

void AudioSource::SetPitch(float pitch) {
    float clamped = pitch < 0.0f ? 0.0f : (pitch > 3.0f ? 3.0f : pitch);
    if (!(clamped == clamped)) clamped = 1.0f;  // NaN
    if (SameBits(clamped, pitch_)) return;      // the voice has it already
    pitch_ = clamped;
    if (AudioVoice v = Voice()) AudioBackend::Current().SetPitch(v, pitch_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

void AudioSource::SetGroup(int group) {
    group_ = group < 0 ? 0 : (group >= AudioMixer::kGroups ? AudioMixer::kGroups - 1 : group);
    ApplyVolume();
}

// Pushes the product of volume and group gain, or 0 when muted: volume 0.5 in a group at 0.5 gives
// 0.25. Without a voice nothing is lost, as EnsureVoice works the level out afresh.
void AudioSource::ApplyVolume() {
    const AudioVoice v = Voice();
    if (!v) return;
    // The voice holds whatever it was last given (nothing else sets it): a moving train
    // re-sets its sounds every frame to the level they already have.
    const float volume = EffectiveVolume();
    if (SameBits(volume, pushedVolume_)) return;
    pushedVolume_ = volume;
    AudioBackend::Current().SetVolume(v, volume);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().name() +
                     "' is disabled or inactive and can't play");
        return;
    }
    AudioBackend::EnsureStepping();
    if (AudioVoice v = EnsureVoice()) AudioBackend::Current().Play(v);
}

void AudioSource::Stop() {
    if (AudioVoice v = Voice()) AudioBackend::Current().Stop(v);
}

void AudioSource::Pause() {
    if (AudioVoice v = Voice()) AudioBackend::Current().Pause(v);
}

void AudioSource::UnPause() {
    if (!isActiveAndEnabled()) return;
    if (AudioVoice v = Voice()) AudioBackend::Current().Resume(v);
}

bool AudioSource::isPlaying() const {
    const AudioVoice v = Voice();
    return v != 0 && AudioBackend::Current().IsPlaying(v);
}

float AudioSource::time() const {
    const AudioVoice v = Voice();
    return v != 0 ? float(AudioBackend::Current().Time(v)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    // Unlike the setters above, this creates the voice if there is none.
    if (AudioVoice v = EnsureVoice()) AudioBackend::Current().SetTime(v, seconds);
}

void AudioSource::OnEnable() {
    AudioBackend::EnsureStepping();
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    // Stop rather than Pause, so a source enabled again does not pick up where it was.
    Stop();
}

}  // namespace eng
