#pragma once
#include <string>

namespace metro {

// Where the game's data (rails/*.json, lines.json, services.json) is when no --data DIR is
// given: beside an installed executable (<prefix>/bin/../share/metrocab), otherwise the
// data/ folder of the source tree this build was made from.
std::string DefaultDataDir();

// The installed data folder of an executable in `executableDir`, or empty when there is
// none (a build tree's executable).
std::string InstalledDataDir(const std::string& executableDir);

}  // namespace metro
