/*
 * Turns drags, arrow keys and direct calls into one clamped value and shows it through the anchors
 * of the fill and handle. Pointer input runs through DragTo to a fraction of the track, then
 * through SetNormalizedValue to Set, which stores the value, updates the visuals and notifies
 * listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"

namespace eng {

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    // Fits the value to the new range at once and may notify. From the defaults, a minimum of 5
    // makes the range 1 to 5 and the value 1; a maximum of 10 set next makes the value 5.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, t));
}

void Slider::Set(float v, bool notify) {
    // Ordering the limits lets minValue_ be greater than maxValue_.
    v = Mathf::Clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    // Invoked last, so a listener that reads the slider finds the new value and anchors in place.
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    const int axis = vertical() ? 1 : 0;
    const float n = normalizedValue();
    auto setAxis = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        // The fill starts at the track's far end when reversed: at 0.25 it spans 0.75 to 1 instead
        // of 0 to 0.25.
        if (reversed())
            setAxis(min, 1.0f - n);
        else
            setAxis(max, n);
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        const float at = reversed() ? 1.0f - n : n;
        // Both anchors meet at the value, so the handle's length along the track comes from its
        // sizeDelta alone.
        setAxis(min, at);
        setAxis(max, at);
        handle->SetAnchors(min, max);
    }
}

RectTransform* Slider::trackRect() const {
    for (RectTransform* part : {handleRect_.get(), fillRect_.get()})
        if (part)
            if (RectTransform* parent = part->parentRect()) return parent;
    return &RectTransform::Of(gameObject());
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // Clears the offset of an earlier grab, which would otherwise shift a press beside the handle.
    grabOffset_ = 0.0f;
    RectTransform* track = trackRect();
    RectTransform* handle = handleRect_.get();
    if (handle && handle->ContainsScreenPoint(e.position)) {
        // Keep the grab point under the pointer instead of jumping the handle's centre there.
        const Vector2 pivotOnScreen = handle->localToScreen().Apply(Vector2::zero());
        Vector2 pressed, pivot;
        // Both points are converted to track units because DragTo subtracts the offset there.
        if (track->ScreenPointToLocal(e.position, pressed) &&
            track->ScreenPointToLocal(pivotOnScreen, pivot))
            grabOffset_ = vertical() ? pressed.y - pivot.y : pressed.x - pivot.x;
    }
    DragTo(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    DragTo(e.position);
}

void Slider::DragTo(Vector2 screenPoint) {
    Vector2 local;
    Rect r;
    if (!trackRect()->ScreenPointToLocal(screenPoint, local, r)) return;
    const float length = vertical() ? r.height : r.width;
    // Guards the division below.
    if (length <= 0.0f) return;
    // Local points are relative to the track's pivot, so its lower edge is subtracted. On a track
    // from -100 to 100, a point at 30 is 130 along; with a grab offset of 10, t is 120 / 200 =
    // 0.6, or 0.4 when reversed.
    const float along = vertical() ? local.y - r.y : local.x - r.x;
    const float t = Mathf::Clamp01((along - grabOffset_) / length);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

bool Slider::OnMove(MoveDirection d) {
    const bool alongVertical = d == MoveDirection::Up || d == MoveDirection::Down;
    if (alongVertical != vertical()) return false;
    // Towards the end the track grows to: up or right, unless reversed.
    const bool towardsEnd = d == MoveDirection::Up || d == MoveDirection::Right;
    const float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
    // Reversal flips the sign: with RightToLeft, the left arrow raises the value.
    SetValue(value_ + (towardsEnd != reversed() ? step : -step));
    return true;
}

void Slider::OnEnable() {
    // The base call lists the widget as enabled and refreshes its tint.
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace eng
