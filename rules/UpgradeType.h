#pragma once

namespace metro {

// The three upgrade tracks of the shop. The numbers order the upgrade map.
enum class UpgradeType {
    Engine = 0,    // percentage added to the top speed and the acceleration
    Brakes = 1,    // percentage added to the brake force
    Capacity = 2,  // passengers waiting at each station
};

}  // namespace metro
