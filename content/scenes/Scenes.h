#pragma once

namespace metro::content {

// Registers the game's scenes with eng::SceneManager ("Game" and "Menu"). The executables
// call it once at start.
void RegisterScenes();

}  // namespace metro::content
