/*
 * Keeps one gain per group and a doubly linked list of sources threaded through their own
 * prevInMixer_ and nextInMixer_. SetGain walks that list so that the sources of the changed group
 * push their volume again.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"

namespace eng {

namespace {

struct MixerState {
    float gains[AudioMixer::kGroups] = {1.0f, 1.0f, 1.0f, 1.0f};
    AudioSource* first = nullptr;
};

MixerState& State() {
    static MixerState state;
    return state;
}

int Clamp(int group) {
    return group < 0 ? 0 : (group >= AudioMixer::kGroups ? AudioMixer::kGroups - 1 : group);
}

}  // namespace

float AudioMixer::Gain(int group) {
    return State().gains[Clamp(group)];
}

void AudioMixer::SetGain(int group, float gain) {
    // NaN would slip through both comparisons of the clamp below, so it becomes full gain first.
    if (!(gain == gain)) gain = 1.0f;  // NaN
    gain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
    MixerState& s = State();
    const int g = Clamp(group);
    if (s.gains[g] == gain) return;
    // Stored before the walk because ApplyVolume reads it back through Gain.
    s.gains[g] = gain;
    for (AudioSource* source = s.first; source; source = source->nextInMixer_)
        if (source->group() == g) source->ApplyVolume();
}

void AudioMixer::Reset() {
    for (int g = 0; g < kGroups; ++g) SetGain(g, 1.0f);
}

void AudioMixer::Link(AudioSource& source) {
    MixerState& s = State();
    source.prevInMixer_ = nullptr;
    source.nextInMixer_ = s.first;
    if (s.first) s.first->prevInMixer_ = &source;
    s.first = &source;
}

void AudioMixer::Unlink(AudioSource& source) {
    MixerState& s = State();
    // A source without a predecessor is either the head or not linked at all; the check against
    // first keeps an unlinked one from dropping the whole list.
    if (source.prevInMixer_)
        source.prevInMixer_->nextInMixer_ = source.nextInMixer_;
    else if (s.first == &source)
        s.first = source.nextInMixer_;
    if (source.nextInMixer_) source.nextInMixer_->prevInMixer_ = source.prevInMixer_;
    source.prevInMixer_ = source.nextInMixer_ = nullptr;
}

}  // namespace eng
