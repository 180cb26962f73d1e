#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A sound as samples in memory: interleaved floats in -1..1, `channels` per frame,
// `frequency` frames per second. Clips are shared assets (std::shared_ptr<AudioClip>); their
// sample data is shared and never changes, so a backend may keep it as long as it likes.
class AudioClip {
public:
    // Null, with an error logged, for channels < 1, a frequency <= 0 or a sample count that
    // is not a whole number of frames.
    static std::shared_ptr<AudioClip> Create(std::string_view name, std::vector<float> samples,
                                             int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    std::size_t samples() const { return data_->size() / std::size_t(channels_); }
    // Seconds.
    float length() const { return float(duration()); }
    double duration() const { return double(samples()) / double(frequency_); }
    const std::shared_ptr<const std::vector<float>>& data() const { return data_; }

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::shared_ptr<const std::vector<float>> data_;
};

}  // namespace eng
