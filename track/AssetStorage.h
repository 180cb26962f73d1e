#pragma once
#include <string>
#include <vector>

namespace metro {

// Authoring notes kept beside the catalogue; nothing in the game reads them.
struct AssetStorage {
    std::vector<bool> inversed;
    std::vector<std::string> station_names;
};

}  // namespace metro
