#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace metro::content {

// The interface's and the rules' sounds, synthesised like the ride's (RideClips) on first
// use and shared by the whole run.
class UiClips {
public:
    // A soft wooden tick for every button (0.06 s).
    static std::shared_ptr<eng::AudioClip> Click();
    // A control that does nothing just now: a low double blip (0.22 s).
    static std::shared_ptr<eng::AudioClip> Refused();
    // Two bright pings of a coin (0.4 s).
    static std::shared_ptr<eng::AudioClip> Coin();
    // A falling low buzz (0.55 s).
    static std::shared_ptr<eng::AudioClip> Penalty();
    // A rising arpeggio with a shimmer (1.0 s).
    static std::shared_ptr<eng::AudioClip> Achievement();
    // A short major fanfare (1.6 s).
    static std::shared_ptr<eng::AudioClip> Win();
    // Three falling notes in minor (1.5 s).
    static std::shared_ptr<eng::AudioClip> Lose();
    // The menu's calm pad: four slow chords, for looping (16 s, seamless).
    static std::shared_ptr<eng::AudioClip> MenuLoop();
};

}  // namespace metro::content
