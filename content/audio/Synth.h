#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

// The small synthesiser the game's sounds are made with: tones, filtered noise, seamless
// loops. Everything is computed, sample for sample the same on every machine.
namespace metro::content::synth {

constexpr int kFrequency = 22050;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = float(kFrequency);

// A small generator of our own, so the sounds never touch the game's random draws.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ & 0xFFFFFFu) / float(0x7FFFFF) - 1.0f;
    }

private:
    std::uint32_t state_;
};

inline std::vector<float> Silence(float seconds) {
    return std::vector<float>(std::size_t(seconds * kRate), 0.0f);
}

// A decaying sine from `start` seconds for `length` seconds.
inline void AddTone(std::vector<float>& s, float start, float length, float hz, float gain,
                    float decay) {
    const std::size_t from = std::size_t(start * kRate);
    const std::size_t n = std::size_t(length * kRate);
    for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float attack = std::min(1.0f, t / 0.005f);
        s[from + i] += gain * attack * std::exp(-decay * t) * std::sin(kTwoPi * hz * t);
    }
}

// Noise through a one-pole low-pass filter (cutoff in Hz), shaped by `envelope(t)`.
template <class Envelope>
void AddNoise(std::vector<float>& s, float start, float length, float cutoff, float gain,
              std::uint32_t seed, Envelope envelope) {
    Noise noise(seed);
    const float k = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    float y = 0.0f;
    const std::size_t from = std::size_t(start * kRate);
    const std::size_t n = std::size_t(length * kRate);
    for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
        y += k * (noise.Next() - y);
        s[from + i] += gain * envelope(float(i) / kRate) * y;
    }
}

// Makes the clip loop without a click: its last quarter second fades into its beginning.
inline void MakeSeamless(std::vector<float>& s) {
    const std::size_t fade = std::size_t(0.25f * kRate);
    if (s.size() < 2 * fade) return;
    const std::size_t body = s.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = float(i) / float(fade);
        s[i] = s[i] * w + s[body + i] * (1.0f - w);
    }
    s.resize(body);
}

inline void Limit(std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0.95f)
        for (float& v : s) v *= 0.95f / peak;
}

// How a clip ends: as written, or faded into its beginning for looping (MakeSeamless).
enum class Ending { Plain, Seamless };

// The frames of a clip written into Silence(seconds) and then given that ending.
inline std::size_t FramesOf(float seconds, Ending ending) {
    const std::size_t n = std::size_t(seconds * kRate);
    const std::size_t fade = std::size_t(0.25f * kRate);
    return ending == Ending::Seamless && n >= 2 * fade ? n - fade : n;
}

// A mono clip at kFrequency that `write(samples)` writes into Silence(seconds), given its
// ending and brought under full scale. The samples are made when the clip is first played (a
// headless ride never plays it), maybe on another thread: `write` holds what it uses by value.
template <class Write>
std::shared_ptr<eng::AudioClip> SynthClip(const char* name, float seconds, Ending ending,
                                          Write write) {
    return eng::AudioClip::Synthesised(name, FramesOf(seconds, ending), 1, kFrequency,
                                       [seconds, ending, write] {
                                           std::vector<float> s = Silence(seconds);
                                           write(s);
                                           if (ending == Ending::Seamless) MakeSeamless(s);
                                           Limit(s);
                                           return s;
                                       });
}

}  // namespace metro::content::synth
