/*
 * Each frame compares the top speed held by GameEvents with the mission's goal, decides whether
 * the panel shows, and rewrites the label only when its text would change. shown_ remembers what
 * was last written, and met_for_ adds up the time since the goal was met.
 */
#include "rules/game/SpeedGoal.h"

#include <charconv>
#include <string_view>

#include "engine/core/Time.h"
#include "rules/TextFormat.h"
#include "rules/game/GameEvents.h"

namespace metro {

void SpeedGoal::Start() {
    ReserveText(label.get(), 48);
}

void SpeedGoal::Update() {
    const GameEvents* g = rules.get();
    eng::GameObject* p = panel.get();
    if (!g || !p) return;
    const Mission& m = g->mission;
    const bool challenge = m.max_speed_challenge && !g->RideOver();
    const int goal = int(m.max_speed);
    const bool met = g->max_speed_reached >= m.max_speed;
    if (met && challenge) met_for_ += eng::Time::deltaTime();
    const bool show = challenge && (!met || met_for_ < met_shown_for);
    if (p->activeSelf() != show) p->SetActive(show);
    if (!show) return;
    char tail[32];
    std::size_t n = 0;
    if (met) {
        if (shown_ == -2) return;
        shown_ = -2;
        SetNumberText(label.get(), goal, "TOP SPEED ", " km/h REACHED");
        return;
    }
    // Cut to whole km/h, so 69.6 against a goal of 70 reads 69 and not a goal already reached.
    const int now = int(g->max_speed_reached);
    if (now == shown_) return;
    shown_ = now;
    // "TOP SPEED 52 / 70 km/h"
    for (char c : std::string_view(" / ")) tail[n++] = c;
    // Stops 8 characters short of the end, which leaves room for the 5 of the unit.
    const auto r = std::to_chars(tail + n, tail + sizeof tail - 8, goal);
    n = std::size_t(r.ptr - tail);
    for (char c : std::string_view(" km/h")) tail[n++] = c;
    SetNumberText(label.get(), now, "TOP SPEED ", std::string_view(tail, n));
}

}  // namespace metro
