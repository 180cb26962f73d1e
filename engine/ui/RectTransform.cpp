/*
 * Finds where an interface rectangle lies by walking up its parents on each query; nothing is
 * cached, so a changed anchor, size or parent shows in the next call. Resolve does the walk and
 * yields the rectangle about its pivot, the map to canvas units and the root canvas. ResolveScreen
 * adds the canvas's scale factor, and the corner, bounds and hit-test methods build on these two.
 * The offset and size setters only rewrite sizeDelta_ and anchoredPosition_.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExactComponent.h"

namespace eng {

namespace {
// Puts the origin at the pivot: a 100 by 40 size with pivot (0.5, 0) gives x from -50 to 50 and y
// from 0 to 40.
Rect AroundPivot(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rt = ExactComponent<RectTransform>(object)) return *rt;
    return object.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Create(std::string_view name, Transform* parent) {
    return GameObject::Create(name, parent).AddComponent<RectTransform>();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 change = v - offsetMin();
    sizeDelta_ -= change;
    // Shifting by the part of the change beyond the pivot keeps the upper-right corner still. With
    // size 100, pivot 0.5 and position 0, moving the lower offset from -50 to -30 gives size 80
    // and position 10, so the upper offset stays 50.
    anchoredPosition_ += Vector2::Scale(change, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 change = v - offsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Vector2::Scale(change, pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
    // The anchors already contribute their span of the parent, so only the difference is stored:
    // 300 wide in an 800 parent with anchors 0.25 and 0.75 gives 300 - 400 = -100.
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

namespace {
bool IsRootCanvasObject(const GameObject& object) {
    const Canvas* c = ExactComponent<Canvas>(object);
    return c && c->isRootCanvas();
}
RectTransform* ParentRectOf(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return nullptr;
    GameObject& p = parent->gameObject();
    if (RectTransform* rt = ExactComponent<RectTransform>(p)) return rt;
    // A canvas gets its rectangle in Awake, which waits while a scene is being built.
    return ExactComponent<Canvas>(p) ? &RectTransform::Of(p) : nullptr;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    // A root canvas takes its size from the screen, so its parent is ignored even when its object
    // has one.
    return IsRootCanvasObject(gameObject()) ? nullptr : ParentRectOf(transform());
}

Canvas* RectTransform::canvas() const {
    Canvas* top = nullptr;
    // Goes on to the top instead of stopping at the first hit, so the outermost of nested canvases
    // wins.
    for (Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = ExactComponent<Canvas>(t->gameObject())) top = c;
    return top;
}

const Canvas* RectTransform::Resolve(Rect& rect, Affine2& toWorld) const {
    if (const Canvas* c = ExactComponent<Canvas>(gameObject()); c && c->isRootCanvas()) {
        const Vector2 size = c->size();
        rect = AroundPivot(size, pivot_);
        // Moves the pivot to its place on the canvas, so that the lower-left corner lands on (0,
        // 0).
        toWorld = Affine2::Translation(Vector2::Scale(pivot_, size));
        return c;
    }
    Rect parent;
    Affine2 parentToWorld;
    const Canvas* root = nullptr;
    // The parent is resolved first because this rectangle's size and anchor point are both
    // measured in it.
    if (const RectTransform* p = ParentRectOf(transform()))
        root = p->Resolve(parent, parentToWorld);
    const Vector2 span = anchorMax_ - anchorMin_;
    rect = AroundPivot(Vector2::Scale(parent.size(), span) + sizeDelta_, pivot_);
    // The reference point lies between the anchors at the pivot's fraction, in the parent's units.
    // In a parent from -400 to 400 with anchors 0.25 and 0.75 and pivot 0.5, x is -400 + 800 * 0.5
    // = 0.
    const Vector2 anchorPoint =
        parent.min() + Vector2::Scale(parent.size(), anchorMin_ + Vector2::Scale(span, pivot_));
    const Transform& t = transform();
    const Vector3 s = t.localScale();
    Vector3 xAxis(s.x, 0, 0), yAxis(0, s.y, 0);
    if (const Quaternion q = t.localRotation(); q != Quaternion::identity()) {
        // Turned out of the screen's plane, the rectangle shows as its flat projection.
        xAxis = q * xAxis;
        yAxis = q * yAxis;
    }
    // The right-hand map applies first: own scale and rotation about the pivot, then the move to
    // the anchor point, then the parent's map.
    toWorld = parentToWorld * Affine2::FromColumns({xAxis.x, xAxis.y}, {yAxis.x, yAxis.y},
                                                   anchorPoint + anchoredPosition_);
    return root;
}

Rect RectTransform::rect() const {
    Rect r;
    Affine2 m;
    Resolve(r, m);
    return r;
}

Affine2 RectTransform::localToWorld() const {
    Rect r;
    Affine2 m;
    Resolve(r, m);
    return m;
}

Affine2 RectTransform::localToScreen() const {
    Rect r;
    Affine2 m;
    ResolveScreen(r, m);
    return m;
}

void RectTransform::ResolveScreen(Rect& rect, Affine2& toScreen) const {
    Affine2 toWorld;
    const Canvas* c = Resolve(rect, toWorld);
    // Scaling comes after toWorld, so positions grow along with sizes; outside a canvas, one unit
    // counts as one pixel.
    toScreen = Affine2::Scale(c ? c->scaleFactor() : 1.0f) * toWorld;
}

namespace {
void CornersOf(const Rect& r, const Affine2& m, Vector2 (&corners)[4]) {
    corners[0] = m.Apply({r.xMin(), r.yMin()});
    corners[1] = m.Apply({r.xMin(), r.yMax()});
    corners[2] = m.Apply({r.xMax(), r.yMax()});
    corners[3] = m.Apply({r.xMax(), r.yMin()});
}
Rect Bounds(const Vector2 (&corners)[4]) {
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    // Rotation or a negative scale can put any corner at an extreme, so all four are compared.
    for (const Vector2& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}
}  // namespace

void RectTransform::GetWorldCorners(Vector2 (&corners)[4]) const {
    Rect r;
    Affine2 m;
    Resolve(r, m);
    CornersOf(r, m, corners);
}

void RectTransform::GetScreenCorners(Vector2 (&corners)[4]) const {
    Rect r;
    Affine2 m;
    ResolveScreen(r, m);
    CornersOf(r, m, corners);
}

Rect RectTransform::worldRect() const {
    Vector2 corners[4];
    GetWorldCorners(corners);
    return Bounds(corners);
}

Rect RectTransform::screenRect() const {
    Vector2 corners[4];
    GetScreenCorners(corners);
    return Bounds(corners);
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
    Rect r;
    return ScreenPointToLocal(screenPoint, local, r);
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local, Rect& rect) const {
    Affine2 toScreen, inverse;
    ResolveScreen(rect, toScreen);
    // On failure local is left untouched, though rect has already been filled in.
    if (!toScreen.Inverse(inverse)) return false;
    local = inverse.Apply(screenPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    Rect r;
    // Testing in the rectangle's own units keeps the hit exact under rotation, where screenRect
    // would be too large. The && keeps an unset local from being read.
    return ScreenPointToLocal(screenPoint, local, r) && r.Contains(local);
}

}  // namespace eng
