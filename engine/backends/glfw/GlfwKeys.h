#pragma once
#include "engine/platform/Input.h"

namespace eng {

// The engine's key for a GLFW key code (KeyCode::None for keys the game does not know).
KeyCode KeyFromGlfw(int glfwKey);

}  // namespace eng
