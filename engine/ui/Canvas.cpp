/*
 * Works out which canvases are roots, how many screen pixels a root's unit covers, and what is
 * drawn in which order. The scale and the root flag are checked when read: setters only count up
 * settings_, and the next scaleFactor() sees the difference and works it out again. Enabling and
 * disabling keep the static enabled_ list, from which GetCanvasesInDrawOrder picks and sorts the
 * roots. GetGraphicsInDrawOrder then walks the objects under one canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ExactComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// A copy sits elsewhere in the hierarchy: it works out its place anew.
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      scaleMode_(other.scaleMode_),
      screenMatch_(other.screenMatch_),
      referenceResolution_(other.referenceResolution_),
      match_(other.match_),
      constantScale_(other.constantScale_),
      readable_(other.readable_),
      room_(other.room_),
      sortingOrder_(other.sortingOrder_) {
    // The count is shared, so every canvas checks anew whether it is a root. The copy's own cached
    // values keep their initial "never worked out" state.
    ++canvasChanges_;
}

void Canvas::SetReferenceResolution(Vector2 r) {
    // At least 1 each way, because ScaleOfScreen divides by both.
    referenceResolution_ = {std::max(r.x, 1.0f), std::max(r.y, 1.0f)};
    ++settings_;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = Mathf::Clamp01(match);
    ++settings_;
}

void Canvas::SetScaleFactor(float factor) {
    // Kept above zero because size() divides by the scale; a NaN fails the comparison and becomes
    // 1e-4 too.
    constantScale_ = factor > 1e-4f ? factor : 1e-4f;
    ++settings_;
}

void Canvas::SetSmallScreenFloor(float readable, Vector2 room) {
    readable_ = std::max(readable, 0.0f);
    room_ = {std::max(room.x, 1.0f), std::max(room.y, 1.0f)};
    ++settings_;
}

float Canvas::scaleFactor() const {
    // The top-most canvas is itself a root, so this goes one call deep; a nested canvas leaves its
    // own cached scale unused.
    if (!isRootCanvas()) return rootCanvas().scaleFactor();
    if (scaleWidth_ != Screen::width() || scaleHeight_ != Screen::height() ||
        scaleSettings_ != settings_) {
        scale_ = ScaleOfScreen();
        scaleWidth_ = Screen::width();
        scaleHeight_ = Screen::height();
        scaleSettings_ = settings_;
    }
    return scale_;
}

float Canvas::ScaleOfScreen() const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
    // Averaging in log space keeps the result the same whichever ratio is the larger:
    // twice as wide and half as high scales by 1 at a match of 0.5.
    const float widthRatio = float(Screen::width()) / referenceResolution_.x;
    const float heightRatio = float(Screen::height()) / referenceResolution_.y;
    if (screenMatch_ == ScreenMatchMode::Expand) {
        const float fit = std::min(widthRatio, heightRatio);
        if (readable_ <= 0.0f) return fit;
        const float roomy =
            std::min(float(Screen::width()) / room_.x, float(Screen::height()) / room_.y);
        // With a 1280×720 reference, a 640×360 screen gives a fit of 0.5. A readable of 0.8 with
        // room for 1000×500 units gives a roomy of min(0.64, 0.72) = 0.64, so the scale is 0.64
        // and the canvas is 1000 units wide. The outer max keeps the floor from ever lowering the
        // fit.
        return std::max(fit, std::min(readable_, roomy));
    }
    return std::exp2(Mathf::LerpUnclamped(std::log2(widthRatio), std::log2(heightRatio), match_));
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {float(Screen::width()) / s, float(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
    // Enabling or disabling a canvas is not part of the key, since HasCanvasAbove counts disabled
    // canvases as well.
    const std::uint64_t key = canvasChanges_ + Transform::parentChanges();
    if (rootKey_ != key) {
        root_ = !HasCanvasAbove();
        rootKey_ = key;
    }
    return root_;
}

bool Canvas::HasCanvasAbove() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (ExactComponent<Canvas>(t->gameObject())) return true;
    return false;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* top = this;
    // No stop at the first canvas found: the last one met on the way up is the top-most.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = ExactComponent<Canvas>(t->gameObject())) top = c;
    return *top;
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
}

void Canvas::OnEnable() {
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end())
        enabled_.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(enabled_, this);
}

Canvas::~Canvas() {
    // Canvases nested under this one may become roots now.
    ++canvasChanges_;
    std::erase(enabled_, this);
}

void Canvas::GetCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : enabled_)
        if (c->isRootCanvas()) out.push_back(c);
    // Insertion sort: stable, in place (std::stable_sort may allocate), and the list is short.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // Strictly greater, so equal orders never pass each other: 2, 0, 2 becomes 0, 2, 2 with
        // the first 2 still ahead.
        for (; j > 0 && out[j - 1]->sortingOrder_ > c->sortingOrder_; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

namespace {
// canvasRoot is true only for the starting object, whose own enabled state is therefore not
// checked.
void CollectGraphics(const GameObject& object, bool canvasRoot, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy()) return;
    if (!canvasRoot) {
        const Canvas* nested = ExactComponent<Canvas>(object);
        if (nested && !nested->enabled()) return;  // a disabled canvas hides its objects
    }
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.componentAt(i);
        // Most components of interface objects are these two; skip the costlier cast.
        if (c.IsExactly<RectTransform>() || c.IsExactly<Transform>()) continue;
        // Added before the children are visited, so they draw over it; a disabled graphic is left
        // out but its children are still walked.
        if (auto* g = dynamic_cast<Graphic*>(&c); g && g->enabled()) out.push_back(g);
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        CollectGraphics(t.GetChild(i).gameObject(), false, out);
}
}  // namespace

void Canvas::GetGraphicsInDrawOrder(std::vector<Graphic*>& out) const {
    out.clear();
    CollectGraphics(gameObject(), true, out);
}

}  // namespace eng
