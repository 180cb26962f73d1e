/*
 * Supplies the placement, colour and hit-test answers shared by drawable interface components,
 * plus a default solid rectangle. Geometry goes through the cached RectTransform, while alpha and
 * raycast blocking come from the canvas groups through groups_.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace eng {

// The lookup runs only while the cached Ref is empty. It can add a component even though the
// method is const.
RectTransform& Graphic::rectTransform() const {
    if (RectTransform* rt = rectTransform_.get()) return *rt;
    RectTransform& rt = RectTransform::Of(gameObject());
    rectTransform_ = &rt;
    return rt;
}

Rect Graphic::rect() const {
    return rectTransform().rect();
}

Canvas* Graphic::canvas() const {
    return rectTransform().canvas();
}

float Graphic::effectiveAlpha() const {
    return groups_.All(gameObject()).alpha;
}

Color Graphic::drawColor() const {
    // With colour alpha 0.8, a white tint and group alpha 0.5, the result is 0.4.
    Color c = color_ * stateTint_;
    c.a *= effectiveAlpha();
    return c;
}

bool Graphic::IsRaycastTarget() const {
    return raycastTarget_ && isActiveAndEnabled() && groups_.Flags(gameObject()).blocksRaycasts;
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
    return rectTransform().ContainsScreenPoint(screenPoint);
}

void Graphic::PopulateMesh(UiMesh& mesh) const {
    mesh.Clear();
    const Rect r = rect();
    const Affine2 m = rectTransform().localToScreen();
    const Color c = drawColor();
    const auto a = mesh.AddVertex(m.Apply(r.min()), {0, 0}, c);
    const auto b = mesh.AddVertex(m.Apply({r.xMin(), r.yMax()}), {0, 1}, c);
    const auto d = mesh.AddVertex(m.Apply(r.max()), {1, 1}, c);
    const auto e = mesh.AddVertex(m.Apply({r.xMax(), r.yMin()}), {1, 0}, c);
    // Both triangles share the bottom-left to top-right diagonal and wind counter-clockwise in
    // local space.
    mesh.AddTriangle(a, e, d);
    mesh.AddTriangle(a, d, b);
}

void Graphic::Awake() {
    rectTransform();
}

}  // namespace eng
