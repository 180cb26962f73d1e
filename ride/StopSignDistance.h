#pragma once

namespace metro {

class MainController;
class Station;

// How far the train's head is from the stop sign it will stop at next, measured along the
// rails of the travel direction: the sign of the station the train is in, or of the first
// station ahead within `limit` metres (not beyond the line's end piece). Positive while the
// sign is ahead, negative once the head has passed it.
struct StopSignDistance {
    Station* station = nullptr;  // null when no sign is in reach
    float distance = 0.0f;

    static StopSignDistance Measure(const MainController& mc, float limit);
};

}  // namespace metro
