#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

// Small helpers for laying out the scenes' interface in code.
namespace eng {
class Canvas;
}

namespace metro::content::ui {

// The game's canvases show the whole 1280x720 layout on any screen shape. On a phone held
// sideways that would shrink the interface to ~0.54 pixels per unit and its smallest text
// (16 units) to 8 px: there the scale stays at least 0.68, the layout giving up height down
// to 600 units (every screen is laid out to fit that).
inline constexpr float kReadableScale = 0.68f;
inline constexpr eng::Vector2 kSmallestCanvas{1280, 600};
void FitScreen(eng::Canvas& canvas);

// A rectangle anchored at `anchor` (a fraction of the parent), its pivot there too, at
// `position` from it, `size` big.
eng::RectTransform& Box(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                        eng::Vector2 position, eng::Vector2 size);
// A rectangle spanning the parent between the two anchors.
eng::RectTransform& Stretch(std::string_view name, eng::Transform& parent,
                            eng::Vector2 anchorMin = {0, 0}, eng::Vector2 anchorMax = {1, 1});
eng::Image& Fill(eng::RectTransform& rect, eng::Color color,
                 std::shared_ptr<const eng::Sprite> sprite = nullptr);
// Gives an image a nine-slice picture (its corners keep their size), tinted by `color`.
eng::Image& Sliced(eng::Image& image, std::shared_ptr<const eng::Sprite> sprite,
                   eng::Color color = eng::Color::white());
eng::Text& Label(eng::RectTransform& rect, std::string_view text, int size, eng::Color color,
                 eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
// A button with a background and a caption (empty caption: none).
eng::Button& MakeButton(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                        eng::Vector2 position, eng::Vector2 size, std::string_view caption,
                        eng::Color color);
// A vertical lever from 0 (bottom) to 1 (top): a slot, a fill and a handle.
eng::Slider& Lever(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                   eng::Vector2 position, eng::Vector2 size, eng::Color fill);

}  // namespace metro::content::ui
