/*
 * Builds clips either from finished samples or from a function that runs later. Both ways check
 * the format first. A synthesised clip goes on a shared pending list with its frame count already
 * set, and its data_ stays null until Synthesize fills it. The first data() call gets there
 * through SynthesizePending, so code that needs samples must go through data().
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PendingAssets.h"

namespace eng {

namespace {

PendingAssets<AudioClip>& Unsynthesised() {
    static PendingAssets<AudioClip> pending;
    return pending;
}

bool CheckFormat(const std::string& label, int channels, int frequency) {
    if (channels < 1 || frequency <= 0) {
        Log::Error(label + "needs at least one channel and a positive frequency (got " +
                   std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz)");
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::vector<float> samples,
                                             int channels, int frequency) {
    const std::string label = "AudioClip '" + std::string(name) + "': ";
    if (!CheckFormat(label, channels, frequency)) return nullptr;
    // Interleaved frames need one sample per channel: 7 samples in 2 channels leave 1 over and are
    // refused, while 0 samples make an empty clip.
    if (samples.size() % std::size_t(channels) != 0) {
        Log::Error(label + std::to_string(samples.size()) + " samples are not a whole number of " +
                   std::to_string(channels) + "-channel frames");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = samples.size() / std::size_t(channels);
    clip->data_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Synthesised(std::string_view name, std::size_t frames,
                                                  int channels, int frequency,
                                                  Synthesis synthesis) {
    // With no function the clip is silence. A negative channel count would turn into a huge
    // size_t, so it counts as 0 here and Create then refuses it.
    if (!synthesis)
        return Create(name, std::vector<float>(frames * std::size_t(std::max(channels, 0))),
                      channels, frequency);
    if (!CheckFormat("AudioClip '" + std::string(name) + "': ", channels, frequency))
        return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = frames;
    clip->synthesis_ = std::move(synthesis);
    Unsynthesised().Add(clip);
    return clip;
}

void AudioClip::SynthesizePending() {
    Unsynthesised().MakeAll([](const AudioClip& c) { return c.Synthesize(); });
}

std::string AudioClip::Synthesize() const {
    if (!synthesis_) return "";
    const Synthesis synthesis = std::move(synthesis_);
    // A moved-from std::function is in an unspecified state, and data() and dataPending() test
    // this one, so it is set to null explicitly.
    synthesis_ = nullptr;
    std::vector<float> samples = synthesis();
    const std::size_t count = frames_ * std::size_t(channels_);
    std::string error;
    if (samples.size() != count) {
        error = "AudioClip '" + name_ + "': its synthesis gave " + std::to_string(samples.size()) +
                " samples for " + std::to_string(count);
        // Keeps data_ at frames × channels samples: 100 frames in 2 channels become 200 zeros.
        samples.assign(count, 0.0f);
    }
    data_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return error;
}

}  // namespace eng
