/*
 * Models playback as flags and a time per voice: the control calls change them directly, and
 * Update alone moves time on as playback. A voice is never playing and paused at once, and one
 * that is neither is stopped. Calls for a voice the table does not find do nothing, or return
 * false or 0.
 */
#include "engine/backends/null/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace eng {

namespace {

// Summed frame steps land a hair short of a clip's end; a voice that close has finished.
constexpr double kEndSlack = 1e-7;

double Duration(const NullAudioBackend::Voice& v) {
    return v.clip ? v.clip->duration() : 0.0;
}

}  // namespace

const NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoice voice) const {
    return voices_.Find(voice);
}

std::size_t NullAudioBackend::voiceCount() const {
    return voices_.size();
}

AudioVoice NullAudioBackend::CreateVoice() {
    return voices_.Create();
}

void NullAudioBackend::DestroyVoice(AudioVoice voice) {
    voices_.Destroy(voice);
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
        // A voice with no length stays stopped, which also means Update never takes fmod by a zero
        // duration.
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
        // Limits the time to the clip: in a 5 s clip, 7 becomes 5 and -1 becomes 0. This works on
        // a stopped voice too, but Play goes back to 0.
        v->time = seconds <= 0.0 || d <= 0.0 ? 0.0 : std::fmin(seconds, d);
    }
}

void NullAudioBackend::Update(double realSeconds) {
    voices_.ForEach([realSeconds](Voice& v) {
        if (!v.playing) return;
        const double d = Duration(v);
        v.time += realSeconds * double(v.pitch);
        if (v.time + kEndSlack < d) return;
        if (v.loop) {
            // Keeps the overshoot so that loops stay in step: in a 2 s clip, 2.2 wraps to 0.2, and
            // a long step reaching 7 wraps to 1.
            v.time = std::fmod(v.time, d);
            // A time within the slack below the end passes fmod unchanged, so it is taken to the
            // start here.
            if (v.time + kEndSlack >= d) v.time = 0.0;
        } else {
            v.playing = false;
            v.time = 0.0;
        }
    });
}

}  // namespace eng
