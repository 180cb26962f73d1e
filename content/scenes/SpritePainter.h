#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/platform/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace metro::content {

// Draws smooth interface pictures in code: every shape is given by its signed distance, and
// each pixel takes the part of it the shape covers, so rims and strokes come out with soft
// edges at any size. Shapes are placed in picture units (the picture spans `size` units,
// origin at its lower-left corner, +Y up) and drawn `scale` pixels per unit, so one drawing
// can be made at whatever resolution it is shown. Later shapes go over earlier ones.
class SpritePainter {
public:
    // A picture of size.x × size.y units at `scale` pixels per unit, transparent.
    SpritePainter(eng::Vector2 size, float scale);

    int width() const { return width_; }
    int height() const { return height_; }

    void Circle(eng::Vector2 centre, float radius, eng::Color color);
    // A disc shaded from `inner` at its centre to `outer` at its rim.
    void ShadedCircle(eng::Vector2 centre, float radius, eng::Color inner, eng::Color outer);
    // A disc lit from above: `top` at its top edge to `bottom` at its bottom edge.
    void LitCircle(eng::Vector2 centre, float radius, eng::Color top, eng::Color bottom);
    void Ring(eng::Vector2 centre, float outer, float inner, eng::Color color);
    // Part of a ring: from `from` to `to` degrees (counter-clockwise from straight up).
    void Arc(eng::Vector2 centre, float outer, float inner, float from, float to, eng::Color color);
    // A stroke from a to b with round ends.
    void Line(eng::Vector2 a, eng::Vector2 b, float width, eng::Color color);
    // A rectangle with rounded corners, shaded from `top` to `bottom`.
    void RoundRect(eng::Vector2 min, eng::Vector2 max, float radius, eng::Color top,
                   eng::Color bottom);
    void RoundRect(eng::Vector2 min, eng::Vector2 max, float radius, eng::Color color) {
        RoundRect(min, max, radius, color, color);
    }
    // The rim of a rounded rectangle, `width` units wide inside its edge.
    void RoundRing(eng::Vector2 min, eng::Vector2 max, float radius, float width, eng::Color color);
    // A convex polygon, corners in either winding.
    void Polygon(std::span<const eng::Vector2> corners, eng::Color color);

    // The picture as a sprite. `border` (in units) makes it a nine-slice sprite whose edges
    // keep their size; the sprite shows one unit per canvas unit.
    std::shared_ptr<const eng::Sprite> ToSprite(float border = 0.0f) const;
    // The same sprite for a drawing made only when its pixels are first needed (a headless
    // ride never needs them): `draw(painter)` draws on a SpritePainter(size, scale). It runs
    // later and maybe on another thread, so it holds what it uses by value.
    template <class Draw>
    static std::shared_ptr<const eng::Sprite> Deferred(eng::Vector2 size, float scale, Draw draw,
                                                       float border = 0.0f) {
        const SpritePainter blank(SizeOnly{}, size, scale);
        return blank.SpriteOf(eng::Texture2D::Painted(blank.width_, blank.height_,
                                                      [size, scale, draw] {
                                                          SpritePainter p(size, scale);
                                                          draw(p);
                                                          return std::move(p).Pixels();
                                                      }),
                              border);
    }
    // Straight-alpha RGBA8, top row first (what the texture takes). A painter about to go
    // turns its own buffer into the pixels, without a second one beside it.
    std::vector<std::uint8_t> Pixels() const&;
    std::vector<std::uint8_t> Pixels() &&;

private:
    // Only the size of a picture, without its pixels.
    struct SizeOnly {};
    SpritePainter(SizeOnly, eng::Vector2 size, float scale);
    std::shared_ptr<const eng::Sprite> SpriteOf(std::shared_ptr<eng::Texture2D> texture,
                                                float border) const;
    // Turns premultiplied `rgba` (bottom row first) into straight colours in place, and those
    // into RGBA8 top row first.
    static std::vector<std::uint8_t> Straight(std::vector<float>& rgba, int width, int height);
    // Covers each pixel of the shape's bounds with the coverage of `distance(p)` (units,
    // negative inside) and the colour `color(p)`.
    template <class Distance, class Paint>
    void Shape(eng::Vector2 min, eng::Vector2 max, Distance distance, Paint color);

    int width_ = 0;
    int height_ = 0;
    float scale_ = 1.0f;
    std::vector<float> rgba_;  // premultiplied, bottom row first
};

}  // namespace metro::content
