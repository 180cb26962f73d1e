#pragma once
#include <string_view>

#include "engine/platform/Input.h"

namespace eng {

// The engine's key for a DOM KeyboardEvent.code ("KeyA", "ArrowUp", "Numpad5"): the key's
// place on the keyboard, whatever the layout types there. None for keys the game does not use.
KeyCode KeyFromDomCode(std::string_view code);

}  // namespace eng
