#include "engine/backends/null/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace eng {

namespace {

// A voice id is the slot index + 1 in the low bits and the slot's generation above, so an
// id of a destroyed voice never reaches the voice that reuses its slot.
constexpr int kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

// Summed frame steps land a hair short of a clip's end; a voice that close has finished.
constexpr double kEndSlack = 1e-7;

double Duration(const NullAudioBackend::Voice& v) {
    return v.clip ? v.clip->duration() : 0.0;
}

}  // namespace

NullAudioBackend::NullAudioBackend() {
    slots_.reserve(64);
    free_.reserve(64);
}

NullAudioBackend::Voice* NullAudioBackend::Get(AudioVoice voice) {
    const std::uint32_t index = (voice & kIndexMask);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& s = slots_[index - 1];
    return s.used && s.generation == (voice >> kIndexBits) ? &s.voice : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoice voice) const {
    return const_cast<NullAudioBackend*>(this)->Get(voice);
}

std::size_t NullAudioBackend::voiceCount() const {
    return slots_.size() - free_.size();
}

AudioVoice NullAudioBackend::CreateVoice() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (slots_.size() >= kIndexMask) return 0;
        slots_.emplace_back();
        index = std::uint32_t(slots_.size() - 1);
    }
    Slot& s = slots_[index];
    s.used = true;
    s.generation = (s.generation + 1) & ((1u << (32 - kIndexBits)) - 1);
    if (s.generation == 0) s.generation = 1;
    s.voice = Voice{};
    return (s.generation << kIndexBits) | (index + 1);
}

void NullAudioBackend::DestroyVoice(AudioVoice voice) {
    if (!Get(voice)) return;
    const std::uint32_t index = (voice & kIndexMask) - 1;
    slots_[index].used = false;
    slots_[index].voice = Voice{};
    free_.push_back(index);
}

void NullAudioBackend::SetClip(AudioVoice voice, std::shared_ptr<const AudioClip> clip) {
    if (Voice* v = Get(voice)) {
        v->clip = std::move(clip);
        v->playing = v->paused = false;
        v->time = 0.0;
    }
}
void NullAudioBackend::SetLoop(AudioVoice voice, bool loop) {
    if (Voice* v = Get(voice)) v->loop = loop;
}
void NullAudioBackend::SetVolume(AudioVoice voice, float volume) {
    if (Voice* v = Get(voice)) v->volume = volume;
}
void NullAudioBackend::SetPitch(AudioVoice voice, float pitch) {
    if (Voice* v = Get(voice)) v->pitch = pitch;
}

void NullAudioBackend::Play(AudioVoice voice) {
    if (Voice* v = Get(voice)) {
        v->time = 0.0;
        v->paused = false;
        v->playing = Duration(*v) > 0.0;
    }
}
void NullAudioBackend::Stop(AudioVoice voice) {
    if (Voice* v = Get(voice)) {
        v->playing = v->paused = false;
        v->time = 0.0;
    }
}
void NullAudioBackend::Pause(AudioVoice voice) {
    if (Voice* v = Get(voice); v && v->playing) {
        v->playing = false;
        v->paused = true;
    }
}
void NullAudioBackend::Resume(AudioVoice voice) {
    if (Voice* v = Get(voice); v && v->paused) {
        v->paused = false;
        v->playing = true;
    }
}

bool NullAudioBackend::IsPlaying(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}
bool NullAudioBackend::IsPaused(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}
double NullAudioBackend::Time(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v ? v->time : 0.0;
}
void NullAudioBackend::SetTime(AudioVoice voice, double seconds) {
    if (Voice* v = Get(voice)) {
        const double d = Duration(*v);
        v->time = seconds <= 0.0 || d <= 0.0 ? 0.0 : std::fmin(seconds, d);
    }
}

void NullAudioBackend::Update(double realSeconds) {
    for (Slot& s : slots_) {
        Voice& v = s.voice;
        if (!s.used || !v.playing) continue;
        const double d = Duration(v);
        v.time += realSeconds * double(v.pitch);
        if (v.time + kEndSlack < d) continue;
        if (v.loop) {
            v.time = std::fmod(v.time, d);
            if (v.time + kEndSlack >= d) v.time = 0.0;
        } else {
            v.playing = false;
            v.time = 0.0;
        }
    }
}

}  // namespace eng
