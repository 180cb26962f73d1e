#pragma once
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;
class GameObject;
class Transform;

// The rectangle of an interface object, laid out inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle; the object's size is the anchors' span of
// the parent plus sizeDelta, and its pivot (a fraction of its own rectangle) sits at the
// anchors' reference point plus anchoredPosition. The top-most Canvas of the chain spans the
// whole screen. Units are canvas units ("world" below); screen pixels are canvas units times
// the canvas's scale factor, origin bottom-left.
//
// The object's Transform contributes its localScale and localRotation (about the pivot) to
// drawing and hit testing; its localPosition is not used, the anchors decide the place.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The object's RectTransform, added first if it has none.
    static RectTransform& Of(GameObject& object);
    // A new interface object (a GameObject with a RectTransform).
    static RectTransform& Create(std::string_view name, Transform* parent = nullptr);

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

    // The lower-left and upper-right corners relative to the anchors (margins when stretched).
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Makes the rectangle `size` long along the axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own units, relative to the pivot (the pivot is the origin).
    Rect rect() const;
    // The parent's RectTransform, null at a root canvas or without one.
    RectTransform* parentRect() const;
    // The top-most Canvas above (or on) this object, null outside any canvas.
    Canvas* canvas() const;

    // From this rectangle's own units to canvas units (origin at the canvas's lower-left).
    Affine2 localToWorld() const;
    // From this rectangle's own units to screen pixels.
    Affine2 localToScreen() const;
    // Corners lower-left, upper-left, upper-right, lower-right, after scale and rotation.
    void GetWorldCorners(Vector2 (&corners)[4]) const;
    void GetScreenCorners(Vector2 (&corners)[4]) const;
    // Axis-aligned bounds of those corners.
    Rect worldRect() const;
    Rect screenRect() const;
    // The screen point in this rectangle's own units; false when the object is squashed flat.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
    // The same, also giving rect() from the same walk up the chain.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local, Rect& rect) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

private:
    // Own rectangle and the map from its units to canvas units, in one walk up the chain;
    // returns the root canvas at the top of the chain, null outside any canvas.
    const Canvas* Resolve(Rect& rect, Affine2& toWorld) const;
    void ResolveScreen(Rect& rect, Affine2& toScreen) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace eng
