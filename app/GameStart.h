#pragma once
#include <string>

#include "app/MetrocabOptions.h"

namespace metro {

// The steps of starting the game that the desktop and the web page share. Each returns 0,
// or the exit status after printing one line that names the problem.

// Writes the --pref values to the store and, with --level or --line, chooses the ride.
void ApplyStartOptions(const MetrocabOptions& options);
// Reads the track data and (withServices) installs the services from their settings before
// any scene, so that bad data stops the game at once; checks --line against the lines there
// are.
int LoadGameData(const MetrocabOptions& options, const std::string& dataDir,
                 bool withServices = true);
// Just before the start scene is loaded: with --seed, starts the game's random draws there.
void SeedStartScene(const MetrocabOptions& options);
// After the start scene is loaded: opens the --open screen, moves the ride's camera to the
// --view viewpoint and, with --approach, hands the ride to the approach driver.
int PrepareStartScene(const MetrocabOptions& options);

}  // namespace metro
