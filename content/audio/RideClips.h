#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace metro::content {

// The ride's sounds, synthesised on first use and shared by every ride of the run. Each
// clip is the same, sample for sample, on every machine.
class RideClips {
public:
    static constexpr int kFrequency = 22050;  // synth::kFrequency

    // A hiss of air with a falling two-note chime (1.2 s).
    static std::shared_ptr<eng::AudioClip> DoorsOpen();
    // Three warning beeps and the hiss of the closing doors (1.0 s).
    static std::shared_ptr<eng::AudioClip> DoorsClose();
    // The chime before a doors announcement (0.8 s).
    static std::shared_ptr<eng::AudioClip> Announce();
    // The rumble of the tunnel, swelling and ebbing at no steady beat, for looping (13 s,
    // seamless), so that its loop is not heard.
    static std::shared_ptr<eng::AudioClip> Tunnel();
    // The motors' hum with the wheels' beat, for looping (1 s, seamless); its pitch follows
    // the speed.
    static std::shared_ptr<eng::AudioClip> Running();
    // A brake squeal, for looping (1.5 s, seamless).
    static std::shared_ptr<eng::AudioClip> Brakes();
    // The platform's murmur and a distant chime (2.5 s).
    static std::shared_ptr<eng::AudioClip> Station();
    // A platform's crowd: many voices murmuring, no words, for looping (11 s, seamless).
    static std::shared_ptr<eng::AudioClip> Murmur();
    // A bogie's wheels over a rail joint: two sharp knocks (0.2 s).
    static std::shared_ptr<eng::AudioClip> RailJoint();
    // The horn's two-tone chord, steady, for looping while the horn is held (1 s, seamless);
    // its swell and fade come from the Horn that plays it.
    static std::shared_ptr<eng::AudioClip> Horn();
};

}  // namespace metro::content
