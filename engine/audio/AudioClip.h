#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A sound as samples in memory: interleaved floats in -1..1, `channels` per frame,
// `frequency` frames per second. Clips are shared assets (std::shared_ptr<AudioClip>); their
// sample data is shared and never changes, so a backend may keep it as long as it likes.
//
// A sound made in code may be synthesised only once something reads its samples (a headless
// ride never does): see Synthesised. Its length is known from the start.
class AudioClip {
public:
    // The clip's interleaved samples, exactly frames × channels of them.
    using Synthesis = std::function<std::vector<float>()>;

    // Null, with an error logged, for channels < 1, a frequency <= 0 or a sample count that
    // is not a whole number of frames.
    static std::shared_ptr<AudioClip> Create(std::string_view name, std::vector<float> samples,
                                             int channels, int frequency);
    // A clip of `frames` frames that `synthesis` makes on first read of its data. The first
    // read makes every clip still waiting (SynthesizePending), side by side on several
    // threads: a synthesis must work from what it captured alone. Samples of the wrong count
    // are logged and leave the clip silent. Null, logged, as for Create.
    static std::shared_ptr<AudioClip> Synthesised(std::string_view name, std::size_t frames,
                                                  int channels, int frequency, Synthesis synthesis);
    // Makes every clip still waiting for its first read.
    static void SynthesizePending();
    bool dataPending() const { return static_cast<bool>(synthesis_); }

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    std::size_t samples() const { return frames_; }
    // Seconds.
    float length() const { return float(duration()); }
    double duration() const { return double(samples()) / double(frequency_); }
    const std::shared_ptr<const std::vector<float>>& data() const {
        if (synthesis_) SynthesizePending();
        return data_;
    }

private:
    AudioClip() = default;
    // Runs the synthesis, if it has not run yet; what went wrong, or "".
    std::string Synthesize() const;

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::size_t frames_ = 0;
    mutable std::shared_ptr<const std::vector<float>> data_;
    mutable Synthesis synthesis_;
};

}  // namespace eng
