#pragma once

namespace metro {

// A cab control the ride did not act on, and why; the cab tells the player (CabHint).
enum class CabRefusal {
    DoorsInTunnel,        // the doors button between stations
    DoorsNotStopped,      // in a station, but the train has not stopped in the stop zone
    DoorsMoving,          // the doors are still opening or closing
    DirectionWhileMoving  // the direction switch while the train moves
};

}  // namespace metro
