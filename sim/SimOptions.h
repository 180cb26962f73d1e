#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace metro {

enum class SimDriver { Autopilot, Script, Idle };
// How the simulated player's decisions reach the game: on the widgets themselves, or through
// the platform's input as pointer gestures or key presses.
enum class SimInput { Widgets, Pointer, Keys };

// Everything metrocab-sim can be told on its command line.
struct SimOptions {
    int level = 0;      // 1..10: a mission on line 1
    int line = 0;       // 1..: a free ride on that line
    std::string scene;  // a registered scene to run instead of a ride (engine checks)
    SimDriver driver = SimDriver::Autopilot;
    SimInput input = SimInput::Widgets;
    std::string scriptFile;
    std::uint64_t seed = 1;
    double maxSeconds = 1800;
    std::string eventsFile = "-";
    std::string saveDir;
    std::string dataDir;
    std::vector<std::pair<std::string, int>> prefs;
    std::string recordFile;  // keep the ride's input there
    std::string replayFile;  // ride a recording again instead
    // Autopilot.
    double stopOffset = 0;
    bool skipStops = false;
    std::optional<double> cruiseKmh;
    bool obeySignals = true;
    bool obeyLimits = true;
    bool doors = true;
    bool doorsGiven = false;  // --doors was on the command line
};

enum class ParseResult { Run, Help, Version, Error };

// Parses argv into options. On Error, `error` holds one line naming what is wrong.
ParseResult ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);
const char* SimUsage();

}  // namespace metro
