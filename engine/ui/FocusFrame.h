#pragma once
#include <array>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;
class Image;
class Transform;

// The frame the EventSystem draws around the widget the keyboard has selected: four thin
// bars on a canvas of its own, in screen pixels, above every other canvas. Never takes taps.
class FocusFrame final : public Behaviour {
public:
    // Sorted above every other canvas, the ads' included.
    static constexpr int kSortingOrder = 32767;

    // A hidden frame on a new object under `parent`.
    static FocusFrame& Create(Transform* parent);

    Color color() const { return color_; }
    void SetColor(Color c);
    // Frames the screen rectangle (pixels, origin bottom-left) with a small gap around it.
    void Show(Rect screenRect);
    void Hide();
    bool shown() const;
    // The framed rectangle (pixels), the gap included.
    Rect frameRect() const { return frame_; }

private:
    Ref<Canvas> canvas_;
    std::array<Ref<Image>, 4> bars_;
    Color color_{1.0f, 0.84f, 0.25f, 1.0f};
    Rect frame_{};
};

}  // namespace eng
