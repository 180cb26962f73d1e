/*
 * Counts displayed frames and turns them into a rate from the real time elapsed, starting a new
 * count after each reading.
 */
#include "rules/FpsCounter.h"

#include <cmath>

#include "rules/GameSettings.h"
#include "rules/TextFormat.h"

namespace metro {

void FpsCounter::Start() {
    ReserveText(label.get(), 16);
    since_ = std::chrono::steady_clock::now();
}

void FpsCounter::Update() {
    eng::Text* t = label.get();
    if (!t) return;
    const bool shown = GameSettings::ShowFps();
    t->SetEnabled(shown);
    if (!shown) return;
    ++frames_;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - since_).count();
    if (seconds < 1.0) return;
    // Dividing by the measured time keeps long frames honest: 90 frames over 1.5 s read 60.
    SetNumberText(t, std::lround(frames_ / seconds), {}, " FPS");
    frames_ = 0;
    since_ = now;
}

}  // namespace metro
