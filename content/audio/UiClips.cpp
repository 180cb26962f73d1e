/*
 * Composes the short sounds of the interface and the rules, and the menu's loop, from decaying
 * tones and filtered noise. A method's function-local static builds its clip on the first call and
 * hands the same shared pointer to later callers. The writer lambda given to SynthClip runs later,
 * when the samples are needed, and layers its notes into a silent buffer. Notes are placed in
 * seconds and whatever reaches past the buffer's end is cut off, so starts and lengths have to fit
 * the clip's stated duration.
 */
#include "content/audio/UiClips.h"

#include <cmath>
#include <vector>

#include "content/audio/Synth.h"

namespace metro::content {

using namespace synth;

namespace {

// A note with a soft attack and a held body, its harmonics falling off (a mellow bell).
void AddBell(std::vector<float>& s, float start, float length, float hz, float gain) {
    // The upper partials die faster than the fundamental (decay 6 and 9 against 3.5), so a note
    // starts bright and turns mellow.
    AddTone(s, start, length, hz, gain, 3.5f);
    AddTone(s, start, length, hz * 2.0f, gain * 0.35f, 6.0f);
    AddTone(s, start, length * 0.6f, hz * 3.0f, gain * 0.12f, 9.0f);
}

}  // namespace

std::shared_ptr<eng::AudioClip> UiClips::Click() {
    static const auto clip = SynthClip("click", 0.06f, Ending::Plain, [](std::vector<float>& s) {
        // A decay this steep leaves exp(-90 * 0.06), under 0.5 % of the tone, when it is cut at
        // 0.06 s.
        AddTone(s, 0.0f, 0.06f, 1800.0f, 0.35f, 90.0f);
        AddTone(s, 0.0f, 0.06f, 620.0f, 0.3f, 70.0f);
        AddNoise(s, 0.0f, 0.02f, 5000.0f, 0.3f, 101u,
                 [](float t) { return std::exp(-250.0f * t); });
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::Refused() {
    static const auto clip = SynthClip("refused", 0.22f, Ending::Plain, [](std::vector<float>& s) {
        AddTone(s, 0.0f, 0.09f, 220.0f, 0.45f, 18.0f);
        // Starts 20 ms after the first blip has ended at 0.09 s, which keeps the two apart.
        AddTone(s, 0.11f, 0.11f, 196.0f, 0.45f, 18.0f);
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::Coin() {
    static const auto clip = SynthClip("coin", 0.4f, Ending::Plain, [](std::vector<float>& s) {
        AddTone(s, 0.0f, 0.1f, 1975.5f, 0.35f, 25.0f);
        // The second ping enters while the first still rings (until 0.1 s); the line after adds
        // its octave, which fades sooner.
        AddTone(s, 0.07f, 0.33f, 2637.0f, 0.4f, 9.0f);
        AddTone(s, 0.07f, 0.33f, 5274.0f, 0.08f, 14.0f);
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::Penalty() {
    static const auto clip = SynthClip("penalty", 0.55f, Ending::Plain, [](std::vector<float>& s) {
        float phase = 0.0f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = float(i) / kRate;
            // The phase is summed sample by sample because the pitch glides, from 180 Hz to about
            // 130 Hz at 0.55 s. Taking sin(2π * f(t) * t) instead would fall twice as fast, to
            // about 81 Hz.
            phase += kTwoPi * (180.0f - 90.0f * t) / kRate;
            const float env = std::min(1.0f, t / 0.01f) * std::exp(-3.5f * t);
            // A square-ish buzz: the sine and its odd harmonics.
            s[i] =
                0.3f * env *
                (std::sin(phase) + std::sin(3.0f * phase) / 3.0f + std::sin(5.0f * phase) / 5.0f);
        }
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::Achievement() {
    static const auto clip =
        SynthClip("achievement", 1.0f, Ending::Plain, [](std::vector<float>& s) {
            const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
            // Lengths shrink as starts move on, so the four notes stop together at 0.9 s: the last
            // starts at 0.27 s and lasts 0.63 s.
            for (int i = 0; i < 4; ++i)
                AddBell(s, 0.09f * float(i), 0.9f - 0.09f * float(i), notes[i], 0.22f);
            AddNoise(s, 0.3f, 0.7f, 7000.0f, 0.05f, 131u,
                     [](float t) { return std::exp(-4.0f * t); });
        });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::Win() {
    static const auto clip = SynthClip("win", 1.6f, Ending::Plain, [](std::vector<float>& s) {
        AddBell(s, 0.0f, 0.3f, 392.0f, 0.25f);
        AddBell(s, 0.15f, 0.3f, 523.3f, 0.25f);
        // Still sounding, until 0.6 s, when the chord enters at 0.5 s, so no gap opens between
        // them.
        AddBell(s, 0.3f, 0.3f, 659.3f, 0.25f);
        // The closing chord, held.
        for (float hz : {523.3f, 659.3f, 784.0f}) AddTone(s, 0.5f, 1.1f, hz, 0.18f, 2.2f);
        AddTone(s, 0.5f, 1.1f, 1046.5f, 0.08f, 3.0f);
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::Lose() {
    static const auto clip = SynthClip("lose", 1.5f, Ending::Plain, [](std::vector<float>& s) {
        AddBell(s, 0.0f, 0.4f, 392.0f, 0.28f);
        AddBell(s, 0.3f, 0.4f, 349.2f, 0.28f);
        AddBell(s, 0.6f, 0.9f, 311.1f, 0.3f);
        // An octave below the last note, to give the ending weight.
        AddTone(s, 0.6f, 0.9f, 155.6f, 0.2f, 2.5f);
    });
    return clip;
}

std::shared_ptr<eng::AudioClip> UiClips::MenuLoop() {
    // Four chords of four seconds, each note swelling in and out, with a slow shimmer on top;
    // the frequencies run whole cycles per chord so the loop closes cleanly.
    constexpr float kChord = 4.0f;
    static const auto clip =
        SynthClip("menu_loop", 4 * kChord + 0.25f, Ending::Seamless, [](std::vector<float>& s) {
            const float chords[4][3] = {{220.0f, 277.25f, 329.5f},
                                        {196.0f, 246.75f, 293.75f},
                                        {174.5f, 220.0f, 261.75f},
                                        {196.0f, 246.75f, 329.5f}};
            for (std::size_t i = 0; i < s.size(); ++i) {
                const float t = float(i) / kRate;
                const int c = int(t / kChord) % 4;
                const float local = std::fmod(t, kChord);
                const float swell = std::sin(3.14159265f * local / kChord);
                float v = 0.0f;
                for (float hz : chords[c]) {
                    // Dropping whole turns keeps the sine's argument small, where a float resolves
                    // the phase finely.
                    const float cycles = std::fmod(hz * local, 1.0f);
                    v += std::sin(kTwoPi * cycles) + 0.2f * std::sin(2.0f * kTwoPi * cycles);
                }
                const float root = std::fmod(chords[c][0] * 0.5f * local, 1.0f);
                v += 0.6f * std::sin(kTwoPi * root);
                // The squared swell reaches zero where chords meet, which hides the change of
                // notes.
                s[i] = 0.07f * swell * swell * v;
            }
            AddNoise(s, 0.0f, float(s.size()) / kRate, 1200.0f, 0.02f, 151u,
                     [](float t) { return 0.6f + 0.4f * std::sin(kTwoPi * t / 8.0f); });
        });
    return clip;
}

}  // namespace metro::content
