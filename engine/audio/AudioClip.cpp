#include "engine/audio/AudioClip.h"

#include <string>

#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::vector<float> samples,
                                             int channels, int frequency) {
    const std::string label = "AudioClip '" + std::string(name) + "': ";
    if (channels < 1 || frequency <= 0) {
        Log::Error(label + "needs at least one channel and a positive frequency (got " +
                   std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    if (samples.size() % std::size_t(channels) != 0) {
        Log::Error(label + std::to_string(samples.size()) + " samples are not a whole number of " +
                   std::to_string(channels) + "-channel frames");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

}  // namespace eng
