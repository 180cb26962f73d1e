#pragma once
#include <cstddef>

namespace eng {

class AudioSource;

// Gains by group that every AudioSource of the group hears on top of its own volume, such
// as the player's effects and ambience volumes. Group 0 is the default; a change reaches
// the playing voices at once. Gains are 0..1 (clamped), 1 until set.
class AudioMixer {
public:
    static constexpr int kGroups = 4;

    static float Gain(int group);
    static void SetGain(int group, float gain);
    // Every group back to 1 (tests, a new run).
    static void Reset();

private:
    friend class AudioSource;
    // Sources link themselves in while they exist, so a gain change can reach them without
    // a table that grows.
    static void Link(AudioSource& source);
    static void Unlink(AudioSource& source);
};

}  // namespace eng
