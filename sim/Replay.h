#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Input.h"

namespace metro {

// A recorded ride: what it takes to ride it again (the seed, the ride, the game clock's
// bound, the saved values the ride started from, the screen the pointer positions belong to,
// the data's fingerprint) and the player's input frame by frame. Kept as a small text file
// that ends in a checksum, so a damaged file is refused rather than replayed wrongly.
struct Replay {
    // One input of one frame: a pointer event, a key event or the gamepad's new state.
    struct Input {
        enum class Kind : std::uint8_t { Pointer, Key, Gamepad };
        std::int64_t frame = 0;
        Kind kind = Kind::Pointer;
        eng::PointerEvent pointer;
        eng::KeyEvent key;
        eng::GamepadFrame pad;
    };

    static constexpr int kFormat = 1;
    // A recording longer than this is not one the game wrote.
    static constexpr std::size_t kMaxInputs = 1u << 20;

    std::uint32_t dataVersion = 0;
    std::uint64_t seed = 1;
    int level = 0;  // 1..10 a mission, else a free ride on `line`
    int line = 0;
    double maxSeconds = 1800;
    std::int64_t frames = 0;  // frames the ride ran (0: until it ends or maxSeconds)
    int screenWidth = 1280, screenHeight = 720;
    // The game clock as the ride's scene was built: a ride recorded in the game starts after
    // the menu's frames, and plays back on the same clock (0 for a fresh simulator run).
    std::int64_t startFrame = 0;
    double startTime = 0, startUnscaledTime = 0;
    std::vector<std::pair<std::string, int>> prefs;
    std::vector<Input> inputs;  // in frame order, each frame's in arrival order

    // Sets a fresh runtime's clock to where the recorded ride's began.
    void SetClock() const;
    // Some input is a pointer's, whose places belong to the recorded screen size.
    bool UsesPointer() const {
        for (const Input& in : inputs)
            if (in.kind == Input::Kind::Pointer) return true;
        return false;
    }
    // The file's text, checksum included.
    std::string Write() const;
    // False with one line naming what is wrong (`name` is the file's name for the message).
    static bool Read(const std::string& text, const std::string& name, Replay& out,
                     std::string& error);

    bool Save(const std::string& path, std::string& error) const;
    static bool Load(const std::string& path, Replay& out, std::string& error);
};

}  // namespace metro
