/*
 * Outlines a screen rectangle with four bar images on a separate canvas. Create builds the
 * hierarchy once, and Show then only moves and resizes the bars. Visibility is the canvas's
 * enabled flag alone, so hiding keeps the bars and their last placement.
 */
#include "engine/ui/FocusFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

FocusFrame& FocusFrame::Create(Transform* parent) {
    RectTransform& root = RectTransform::Create("FocusFrame", parent);
    Canvas& canvas = root.gameObject().AddComponent<Canvas>();
    // Constant pixel size at factor 1 makes canvas units equal screen pixels, so Show can pass
    // pixel values straight to the bars.
    canvas.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    canvas.SetScaleFactor(1.0f);
    canvas.SetSortingOrder(kSortingOrder);
    canvas.SetEnabled(false);
    FocusFrame& frame = root.gameObject().AddComponent<FocusFrame>();
    frame.canvas_ = &canvas;
    for (Ref<Image>& bar : frame.bars_) {
        RectTransform& rt = RectTransform::Create("Bar", &root.transform());
        // With anchors and pivot at the bottom-left, anchored position is the bar's lower-left
        // corner and size delta its full size.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        Image& image = rt.gameObject().AddComponent<Image>();
        image.SetRaycastTarget(false);
        image.SetColor(frame.color_);
        bar = &image;
    }
    return frame;
}

void FocusFrame::SetColor(Color c) {
    color_ = c;
    for (const Ref<Image>& bar : bars_)
        if (Image* image = bar.get()) image->SetColor(c);
}

void FocusFrame::Show(Rect r) {
    // Thick enough to see on a phone-sized 1080-pixel screen, thin on a small window.
    const float h = float(Screen::height());
    const float thickness = std::max(3.0f, std::round(h * 0.0045f));
    const float gap = std::max(2.0f, std::round(h * 0.003f));
    // At height 1080, thickness is 5 and gap 3, so a 100×40 widget at (200, 300) gets a 116×56
    // frame at (192, 292).
    frame_ = Rect(r.x - gap - thickness, r.y - gap - thickness, r.width + 2 * (gap + thickness),
                  r.height + 2 * (gap + thickness));
    // The side bars stop short of the top and bottom ones, so a translucent colour isn't blended
    // twice at the corners.
    const Rect parts[4] = {
        {frame_.x, frame_.y, frame_.width, thickness},                               // bottom
        {frame_.x, frame_.yMax() - thickness, frame_.width, thickness},              // top
        {frame_.x, frame_.y + thickness, thickness, frame_.height - 2 * thickness},  // left
        {frame_.xMax() - thickness, frame_.y + thickness, thickness,
         frame_.height - 2 * thickness},  // right
    };
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        Image* image = bars_[i].get();
        if (!image) continue;
        RectTransform& rt = image->rectTransform();
        rt.SetAnchoredPosition(parts[i].min());
        rt.SetSizeDelta(parts[i].size());
    }
    if (Canvas* c = canvas_.get()) c->SetEnabled(true);
}

// frame_ isn't reset, so frameRect() still returns the last framed rectangle.
void FocusFrame::Hide() {
    if (Canvas* c = canvas_.get()) c->SetEnabled(false);
}

bool FocusFrame::shown() const {
    const Canvas* c = canvas_.get();
    return c && c->isActiveAndEnabled();
}

}  // namespace eng
