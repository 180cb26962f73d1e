#include "content/branding/GameIcon.h"

#include "content/scenes/SpritePainter.h"
#include "engine/core/Color.h"

namespace metro::content {

using eng::Color;
using eng::Vector2;

std::vector<std::uint8_t> GameIcon::Paint(int size) {
    // Drawn on a 64-unit square; the tile leaves a small margin as desktop icons do.
    constexpr float kUnits = 64.0f;
    SpritePainter p({kUnits, kUnits}, float(size) / kUnits);

    // The tile and the tunnel mouth behind the train.
    p.RoundRect({2, 2}, {62, 62}, 12, Color(0.13f, 0.24f, 0.45f), Color(0.05f, 0.09f, 0.2f));
    p.Circle({32, 30}, 25, Color(0.02f, 0.03f, 0.07f));
    p.Ring({32, 30}, 27, 25, Color(0.55f, 0.6f, 0.68f));

    // The rails, meeting toward the tunnel.
    const Color rail(0.75f, 0.78f, 0.82f);
    p.Line({20, 4}, {28, 14}, 2.0f, rail);
    p.Line({44, 4}, {36, 14}, 2.0f, rail);

    // The train's front: a body in the line's yellow, a dark windscreen with a glint, a
    // destination band and two headlights.
    p.RoundRect({17, 12}, {47, 48}, 7, Color(1.0f, 0.8f, 0.2f), Color(0.9f, 0.58f, 0.08f));
    p.RoundRect({20, 29}, {44, 43}, 4, Color(0.2f, 0.3f, 0.38f), Color(0.06f, 0.09f, 0.13f));
    const Vector2 glint[] = {{22, 41}, {27, 41}, {22, 33}};
    p.Polygon(glint, Color(1, 1, 1, 0.35f));
    p.RoundRect({24, 44.5f}, {40, 46.5f}, 1, Color(0.1f, 0.12f, 0.16f));
    p.ShadedCircle({23.5f, 19}, 3.2f, Color(1, 1, 0.92f), Color(1.0f, 0.86f, 0.45f));
    p.ShadedCircle({40.5f, 19}, 3.2f, Color(1, 1, 0.92f), Color(1.0f, 0.86f, 0.45f));
    p.RoundRect({29, 15}, {35, 23}, 1.5f, Color(0.3f, 0.22f, 0.05f));
    return p.Pixels();
}

}  // namespace metro::content
