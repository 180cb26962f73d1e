#pragma once
#include <memory>

#include "engine/platform/Texture2D.h"

namespace metro::content {

// The glazed wall tiles of the station halls: white bevelled tiles in straight rows with
// grey grout, as a small repeating picture. One repeat is `repeat` metres square and holds
// two tiles across and four up, so a tile is 0.2 by 0.1 metres.
class StationTiles {
public:
    static constexpr int kPixels = 64;  // the picture's width and height
    static constexpr float repeat = 0.4f;
    static constexpr int kAcross = 2, kUp = 4;

    // The picture, made once and shared.
    static std::shared_ptr<const eng::Texture2D> Texture();
};

}  // namespace metro::content
