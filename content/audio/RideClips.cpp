/*
 * Synthesises the ride's sounds in code, one function per sound. Each hands SynthClip a name, a
 * length, an ending and a lambda that fills the sample buffer with tones and noise. The result
 * sits in a function-local static, so the work is done on the first call and later calls share the
 * same clip. Noise takes fixed seeds, and where a lambda assigns samples directly it does so
 * before adding noise, which would otherwise be overwritten.
 */
#include "content/audio/RideClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/audio/Synth.h"

namespace metro::content {

namespace {

using namespace synth;

// The header states the rate as a constant of its own; the build stops if it drifts from the one
// the synthesis uses.
static_assert(RideClips::kFrequency == kFrequency);

}  // namespace

std::shared_ptr<eng::AudioClip> RideClips::DoorsOpen() {
    static const auto clip =
        SynthClip("doors_open", 1.2f, Ending::Plain, [](std::vector<float>& s) {
            AddTone(s, 0.0f, 0.5f, 880.0f, 0.35f, 6.0f);
            AddTone(s, 0.25f, 0.6f, 660.0f, 0.35f, 5.0f);
            // The hiss starts under the second note and runs to 0.45 + 0.75 = 1.2, the clip's full
            // length.
            AddNoise(s, 0.45f, 0.75f, 4000.0f, 0.5f, 11u,
                     [](float t) { return std::exp(-4.0f * t); });
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::DoorsClose() {
    static const auto clip =
        SynthClip("doors_close", 1.0f, Ending::Plain, [](std::vector<float>& s) {
            // The beeps start at 0, 0.18 and 0.36 and last 0.12 each, leaving gaps of 0.06; the
            // last ends at 0.48, before the noise at 0.6.
            for (int i = 0; i < 3; ++i) AddTone(s, 0.18f * float(i), 0.12f, 1046.5f, 0.3f, 10.0f);
            AddNoise(s, 0.6f, 0.4f, 3500.0f, 0.5f, 23u,
                     [](float t) { return std::exp(-7.0f * t); });
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Announce() {
    static const auto clip = SynthClip("announce", 0.8f, Ending::Plain, [](std::vector<float>& s) {
        AddTone(s, 0.0f, 0.4f, 784.0f, 0.3f, 4.0f);
        // The second note enters at 0.3 while the first still has 0.1 to run, and ends with the
        // clip at 0.8.
        AddTone(s, 0.3f, 0.5f, 587.3f, 0.3f, 4.0f);
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Tunnel() {
    // A deep rumble under a slow, uneven swell: the swell is itself noise, smoothed to a
    // few seconds, so no two stretches of the loop sound alike.
    constexpr float kLength = 13.25f;
    static const auto clip =
        SynthClip("tunnel", kLength, Ending::Seamless, [](std::vector<float>& s) {
            // Made with the same kLength as the clip, because the last loop reads it at the
            // positions of s.
            std::vector<float> swell = Silence(kLength);
            AddNoise(swell, 0.0f, kLength, 0.35f, 1.0f, 43u, [](float) { return 1.0f; });
            // The small floor keeps the division below defined even if the swell were all zeros.
            float peak = 1e-6f;
            for (float v : swell) peak = std::max(peak, std::fabs(v));
            AddNoise(s, 0.0f, kLength, 180.0f, 2.5f, 37u, [](float) { return 1.0f; });
            AddNoise(s, 0.0f, kLength, 60.0f, 3.0f, 39u, [](float) { return 1.0f; });
            // Divided by its peak, the swell lies within -1 and 1, so the gain moves between 0.40
            // and 1.10 and the rumble never drops out.
            for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 0.75f + 0.35f * swell[i] / peak;
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Murmur() {
    // A dozen voices, each a band of noise round a speaking pitch, cut into syllables of
    // their own rhythm with pauses between phrases.
    constexpr float kLength = 11.25f;
    static const auto clip =
        SynthClip("murmur", kLength, Ending::Seamless, [](std::vector<float>& s) {
            // One generator serves all the voices in turn, so an extra draw in one voice changes
            // the rhythm of those after it.
            Noise rhythm(77u);
            for (int voice = 0; voice < 12; ++voice) {
                // Centres run from 350 to 620 and repeat after seven voices; voice 7 shares 350
                // with voice 0 but has its own noise seed.
                const float centre = 350.0f + 45.0f * float(voice % 7);
                std::vector<float> v = Silence(kLength);
                AddNoise(v, 0.0f, kLength, centre * 2.2f, 1.0f, 200u + unsigned(voice),
                         [](float) { return 1.0f; });
                // A second pole takes out the rumble, leaving a band.
                std::vector<float> low = Silence(kLength);
                // The seed must match the one used for v: only then is low the slow part of the
                // same noise, which the subtraction below removes. For voice 0 the two cutoffs are
                // 770 and 175.
                AddNoise(low, 0.0f, kLength, centre * 0.5f, 1.0f, 200u + unsigned(voice),
                         [](float) { return 1.0f; });
                // Staggered starts, 0.3 s apart, keep the voices from beginning together.
                float t = 0.3f * float(voice);
                while (t < kLength) {
                    // A draw of 0 gives a syllable of 0.2 s.
                    const float syllable = 0.12f + 0.08f * (rhythm.Next() + 1.0f);
                    const std::size_t from = std::size_t(t * kRate);
                    const std::size_t n = std::size_t(syllable * kRate);
                    for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
                        const float x = float(i) / float(n);
                        // The half sine starts and ends each syllable near zero, so the cuts don't
                        // click.
                        s[from + i] +=
                            0.16f * std::sin(3.14159265f * x) * (v[from + i] - low[from + i]);
                    }
                    t += syllable + 0.04f;
                    if (rhythm.Next() > 0.7f)
                        t += 0.5f + 0.6f * (rhythm.Next() + 1.0f);  // a breath
                }
            }
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::RailJoint() {
    static const auto clip =
        SynthClip("rail_joint", 0.2f, Ending::Plain, [](std::vector<float>& s) {
            for (float at : {0.0f, 0.07f}) {
                // Both knocks use the same seed and so the same noise; the second tone ends at
                // 0.07 + 0.12 = 0.19, just inside the clip.
                AddNoise(s, at, 0.08f, 2500.0f, 0.9f, 91u,
                         [](float t) { return std::exp(-60.0f * t); });
                AddTone(s, at, 0.12f, 95.0f, 0.6f, 30.0f);
            }
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Running() {
    // Whole cycles of every component in the clip's second, so it loops cleanly.
    static const auto clip = SynthClip("running", 1.0f, Ending::Plain, [](std::vector<float>& s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = float(i) / kRate;
            // 110, 220 and 330 cycles fit the second exactly, and the 0.5 phase shift doesn't
            // alter that, so a plain ending is enough.
            s[i] = 0.25f * std::sin(kTwoPi * 110.0f * t) + 0.12f * std::sin(kTwoPi * 220.0f * t) +
                   0.06f * std::sin(kTwoPi * 330.0f * t + 0.5f);
        }
        // Two wheel beats per second.
        for (int beat = 0; beat < 2; ++beat)
            AddNoise(s, 0.5f * float(beat), 0.12f, 900.0f, 0.6f, 41u + unsigned(beat),
                     [](float t) { return std::exp(-40.0f * t); });
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Brakes() {
    static const auto clip =
        SynthClip("brakes", 1.75f, Ending::Seamless, [](std::vector<float>& s) {
            float phase = 0.0f;
            for (std::size_t i = 0; i < s.size(); ++i) {
                const float t = float(i) / kRate;
                // The pitch swings between 2740 and 2860 five times a second. Phase is summed
                // sample by sample, since multiplying a changing frequency by t would make the
                // swing grow with time.
                phase += kTwoPi * (2800.0f + 60.0f * std::sin(kTwoPi * 5.0f * t)) / kRate;
                s[i] = 0.3f * std::sin(phase) + 0.1f * std::sin(2.0f * phase);
            }
            AddNoise(s, 0.0f, 1.75f, 6000.0f, 0.15f, 53u, [](float) { return 1.0f; });
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Station() {
    static const auto clip = SynthClip("station", 2.5f, Ending::Plain, [](std::vector<float>& s) {
        AddNoise(s, 0.0f, 2.5f, 600.0f, 0.6f, 67u, [](float t) {
            // Fades in over the first half second and out over the last: the gain is 0.5 at t =
            // 0.25 and again at t = 2.25.
            return std::min(1.0f, t * 2.0f) * std::min(1.0f, (2.5f - t) * 2.0f);
        });
        AddTone(s, 0.8f, 0.7f, 523.3f, 0.15f, 3.0f);
        AddTone(s, 1.2f, 0.9f, 659.3f, 0.15f, 3.0f);
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> RideClips::Horn() {
    // Two reeds a minor third apart (311 and 370 Hz, whole cycles in a second so that
    // the crossfade of the loop stays in phase), each a bright stack of harmonics, with a
    // slow shared waver and a breath of air.
    static const auto clip = SynthClip("horn", 1.25f, Ending::Seamless, [](std::vector<float>& s) {
        const float notes[] = {311.0f, 370.0f};
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Time and cycle counts are doubles, and whole cycles are removed before the sine: 370
            // Hz at the sixth harmonic passes 2700 cycles by the end, where a float would blur the
            // phase.
            const double t = double(i) / double(kRate);
            const float waver = 1.0f + 0.04f * std::sin(kTwoPi * 4.0f * float(t));
            float v = 0.0f;
            for (float hz : notes)
                for (int h = 1; h <= 6; ++h) {
                    const double cycles = std::fmod(double(hz) * double(h) * t, 1.0);
                    // The weights fall as 1/2, 1/5, 1/10 and on to 1/37. They sum to about 0.92 a
                    // note, so both notes with the waver stay below 0.43 after the 0.22 gain.
                    v += std::sin(kTwoPi * float(cycles)) / float(h * h + 1);
                }
            s[i] = 0.22f * waver * v;
        }
        AddNoise(s, 0.0f, 1.25f, 2500.0f, 0.03f, 71u, [](float) { return 1.0f; });
    });
    return clip;
}

}  // namespace metro::content
