#pragma once
#include <cstdint>
#include <vector>

namespace metro::content {

// The game's icon: the front of a metro train coming out of a tunnel mouth, on a rounded
// dark-blue tile. Painted in code so every size (desktop icons, the web page's manifest)
// is drawn sharp rather than scaled.
struct GameIcon {
    // Straight-alpha RGBA8, `size` × `size`, top row first.
    static std::vector<std::uint8_t> Paint(int size);
};

}  // namespace metro::content
