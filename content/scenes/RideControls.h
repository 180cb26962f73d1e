#pragma once
#include <string_view>

namespace metro::content {

// One of the ride's keyboard and gamepad controls, as the pause screen and
// `metrocab --help` list them.
struct RideControl {
    std::string_view action;
    std::string_view keys;
    std::string_view gamepad;
};

inline constexpr RideControl kRideControls[] = {
    {"Speed lever", "W / S", "RT"}, {"Brake lever", "E / D", "LT"},
    {"Direction", "R", "B"},        {"Doors", "Space", "A"},
    {"Headlights", "L", "X"},       {"Camera", "C", "Y"},
    {"Horn (hold)", "H", "RB"},     {"Pause / resume", "Esc or P", "Start"},
};

}  // namespace metro::content
