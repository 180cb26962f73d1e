#pragma once
#include "engine/core/Vector2.h"

namespace eng {

// What a selectable is told about a pointer. Positions in screen pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = -1;       // -1 the mouse, 0..9 touches
    Vector2 position{};       // now
    Vector2 pressPosition{};  // where it went down
    Vector2 delta{};          // since the pointer's previous event
};

}  // namespace eng
