/*
 * Compares the tutorial's current lvl and part with each target's steps, switches the rings on or
 * off to match, and gives the lit ones a shared sine pulse.
 */
#include "content/scenes/TutorialPointer.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "rules/game/Tutorial.h"

namespace metro::content {

void TutorialPointer::Update() {
    const Tutorial* t = tutorial.get();
    const bool showing = t && t->Showing();
    float alpha = -1.0f;  // the pulse, worked out once a ring is lit (most frames none is)
    for (const Target& target : targets) {
        eng::Image* ring = target.ring.get();
        if (!ring) continue;
        bool on = false;
        if (showing)
            for (const Step& s : target.steps) on = on || (t->lvl == s.lvl && t->part == s.part);
        if (ring->gameObject().activeSelf() != on) ring->gameObject().SetActive(on);
        if (!on) continue;
        if (alpha < 0.0f) {
            const float phase = std::fmod(eng::Time::unscaledTime(), pulse_seconds) / pulse_seconds;
            // Runs from 0.10 to 1.0, so a worked-out pulse can't be mistaken for the -1 sentinel.
            alpha = 0.55f + 0.45f * std::sin(phase * 2.0f * eng::Mathf::PI);
        }
        eng::Color c = ring->color();
        c.a = alpha;
        ring->SetColor(c);
    }
    // Done after the loop, which has to switch the rings off first.
    if (!showing) SetUpdating(false);  // every ring is dark now
}

}  // namespace metro::content
