#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace metro {

// Everything metrocab can be told on its command line.
struct MetrocabOptions {
    std::string saveDir;  // empty: $XDG_DATA_HOME/metrocab
    std::string dataDir;  // empty: the built-in data/
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string scene;       // empty: "Menu", or "Game" with --level / --line
    int level = 0;           // 1..10: straight into that mission
    int line = 0;            // 1..: straight into a free ride on that line
    std::string screenshot;  // write a PNG after `frames` frames and exit
    int frames = 0;          // run this many frames and exit (0: until the window closes)
    bool authoring = false;
    // The ride's camera at the start: kRideView leaves it to the ride (the cab), 0.. picks
    // that viewpoint of the ride, kStationView looks from the platform of the station where
    // the ride starts, or of the first station ahead.
    static constexpr int kRideView = -1;
    static constexpr int kStationView = -2;
    int view = kRideView;
    // Drive to the first stop sign ahead and stand this many metres short of it (negative:
    // past it); NaN: the player drives.
    float approach = std::numeric_limits<float>::quiet_NaN();
    // Preference values written to the store before the game reads it (--pref KEY=VALUE).
    std::vector<std::pair<std::string, int>> prefs;
    // A screen to open over the menu at the start: "privacy" (the notice) or "consent".
    std::string open;
    bool listScenes = false;
    std::string checkNotBlank;                // a PNG to check instead of running
    std::string compareFirst, compareSecond;  // two PNGs to compare instead of running
    std::string diffPicture;                  // with them: where they differ, as a PNG
    std::string replayFile;                   // watch a recorded ride instead of playing
    bool review = false;                      // open the ride review once the ride ends
    bool reportFirstFrame = false;            // print when the first picture was presented
    std::string eventsFile;  // write the events and sounds for a sound check (SoundCheckLog)
    // The game's random draws start from this seed (the passengers, the station's crowd),
    // so that two runs with the same arguments draw the same pictures; empty: from entropy.
    std::optional<std::uint64_t> seed;
    static constexpr long long kMaxSeed = 1LL << 62;  // as metrocab-sim and recordings take

    // The scene to start in.
    std::string StartScene() const;
};

enum class MetrocabParse { Run, Help, Version, Error };

// Parses argv. On Error, `error` holds one line naming what is wrong.
MetrocabParse ParseMetrocabOptions(int argc, char** argv, MetrocabOptions& options,
                                   std::string& error);
const char* MetrocabUsage();

}  // namespace metro
