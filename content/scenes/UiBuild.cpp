/*
 * Builds interface pieces bottom up: Box and Stretch create a bare rectangle, Fill and Label add
 * one component to it, and MakeButton and Lever combine these into working controls. The builders
 * return a reference to what they made, so callers can go on adjusting it. Sliced creates nothing;
 * it restyles an existing image. FitScreen sets how a canvas scales.
 */
#include "content/scenes/UiBuild.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace metro::content::ui {

eng::RectTransform& Box(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                        eng::Vector2 position, eng::Vector2 size) {
    eng::RectTransform& r = eng::RectTransform::Create(name, &parent);
    r.SetAnchors(anchor, anchor);
    // Pivot and anchor coincide, so the offset runs from corner to like corner: anchor {1, 1} with
    // position {-30, -30} puts the upper right corner 30 units in from the parent's.
    r.SetPivot(anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
}

eng::RectTransform& Stretch(std::string_view name, eng::Transform& parent, eng::Vector2 anchorMin,
                            eng::Vector2 anchorMax) {
    eng::RectTransform& r = eng::RectTransform::Create(name, &parent);
    r.SetAnchors(anchorMin, anchorMax);
    r.SetAnchoredPosition({0, 0});
    // With separate anchors the size is an addition to the anchored span, so zero means exactly
    // that span.
    r.SetSizeDelta({0, 0});
    return r;
}

eng::Image& Fill(eng::RectTransform& rect, eng::Color color,
                 std::shared_ptr<const eng::Sprite> sprite) {
    eng::Image& image = rect.gameObject().AddComponent<eng::Image>();
    image.SetColor(color);
    image.SetSprite(std::move(sprite));
    return image;
}

eng::Image& Sliced(eng::Image& image, std::shared_ptr<const eng::Sprite> sprite, eng::Color color) {
    image.SetSprite(std::move(sprite));
    image.SetType(eng::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

eng::Text& Label(eng::RectTransform& rect, std::string_view text, int size, eng::Color color,
                 eng::TextAnchor alignment) {
    eng::Text& label = rect.gameObject().AddComponent<eng::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(alignment);
    return label;
}

eng::Button& MakeButton(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                        eng::Vector2 position, eng::Vector2 size, std::string_view caption,
                        eng::Color color) {
    eng::RectTransform& r = Box(name, parent, anchor, position, size);
    Fill(r, color);
    eng::Button& button = r.gameObject().AddComponent<eng::Button>();
    // Callers wanting another caption style pass an empty one and add their own Label, as the
    // privacy screens do.
    if (!caption.empty())
        Label(Stretch("Caption", r.transform()), caption, 24, eng::Color::white());
    return button;
}

eng::Slider& Lever(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                   eng::Vector2 position, eng::Vector2 size, eng::Color fill) {
    eng::RectTransform& r = Box(name, parent, anchor, position, size);
    Fill(r, eng::Color(0.08f, 0.08f, 0.09f, 0.85f));  // the slot; taps on it move the lever
    // Covers the middle 40% of the width. Its 0.04 to 0.96 height matches the handle area's, so
    // fill and handle travel the same distance; change both together.
    eng::RectTransform& fillArea = Stretch("FillArea", r.transform(), {0.3f, 0.04f}, {0.7f, 0.96f});
    eng::RectTransform& fillRect = Stretch("Fill", fillArea.transform());
    // Taps pass through the fill to the slot behind it.
    Fill(fillRect, fill).SetRaycastTarget(false);
    eng::RectTransform& handleArea = Stretch("HandleArea", r.transform(), {0, 0.04f}, {1, 0.96f});
    eng::RectTransform& handle = Stretch("Handle", handleArea.transform());
    // Stretch left the size at zero; this adds 36 units of height beyond the anchors.
    handle.SetSizeDelta({0, 36});
    Fill(handle, eng::Color(0.85f, 0.85f, 0.8f, 1.0f));
    eng::Slider& slider = r.gameObject().AddComponent<eng::Slider>();
    slider.SetDirection(eng::Slider::Direction::BottomToTop);
    slider.SetFillRect(&fillRect);
    slider.SetHandleRect(&handle);
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(1.0f);
    slider.SetValueWithoutNotify(0.0f);
    return slider;
}

void FitScreen(eng::Canvas& canvas) {
    canvas.SetScreenMatchMode(eng::Canvas::ScreenMatchMode::Expand);
    canvas.SetSmallScreenFloor(kReadableScale, kSmallestCanvas);
}

}  // namespace metro::content::ui
