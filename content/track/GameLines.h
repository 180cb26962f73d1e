#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace metro::content {

// The game's lines in the order the game opens them: their catalogue names and their
// stations in line order, as the stations call themselves (accents, apostrophes and the
// spaced en dash included). Line 1 carries every station of the missions.
struct GameLine {
    std::string Name;
    std::vector<std::string> stations;
};

class GameLines {
public:
    static const std::vector<GameLine>& All();
    // The seed with which `metrocab-author lines` lays the shipped lines out.
    static constexpr std::uint64_t kLayoutSeed = 10;
};

}  // namespace metro::content
