#pragma once
#include <string>

namespace metro {

// The data/ folder of the source tree this build was made from (rails/*.json, lines.json).
// Executables use it when no --data DIR is given.
std::string DefaultDataDir();

}  // namespace metro
