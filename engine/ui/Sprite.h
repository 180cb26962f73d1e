#pragma once
#include <memory>

#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"

namespace eng {

class Texture2D;

// Border widths in texture pixels for nine-slice drawing (corners keep their size).
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A picture: a rectangle of a texture. Shared between images as an asset
// (std::shared_ptr<const Sprite>); copies of an object keep pointing at the same one.
class Sprite {
public:
    using Border = SpriteBorder;

    Sprite() = default;
    // `rect` in pixels of the texture, origin at its bottom-left corner, +Y up; `pivot` as
    // a fraction of the rectangle; pixelsPerUnit: texture pixels per canvas unit is
    // pixelsPerUnit / 100, so the default 100 draws one texture pixel per canvas unit.
    Sprite(std::shared_ptr<const Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f, Border border = {})
        : texture_(std::move(texture)),
          rect_(rect),
          pivot_(pivot),
          pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
          border_(border) {}
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture2D> texture, Rect rect,
                                                Vector2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = 100.0f, Border border = {}) {
        return std::make_shared<const Sprite>(std::move(texture), rect, pivot, pixelsPerUnit,
                                              border);
    }

    const std::shared_ptr<const Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Border border() const { return border_; }
    // Canvas units per texture pixel.
    float unitsPerPixel() const { return 100.0f / pixelsPerUnit_; }

private:
    std::shared_ptr<const Texture2D> texture_;
    Rect rect_{};
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Border border_{};
};

}  // namespace eng
