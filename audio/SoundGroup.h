#pragma once

namespace metro {

// The mixer groups of the game's sounds, each under its own volume setting.
enum class SoundGroup : int {
    Effects = 0,   // clicks, doors, brakes, the train, event sounds, announcements
    Ambience = 1,  // the tunnel, the station's murmur, the menu's music
};

}  // namespace metro
