#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace eng {

class Graphic;

// The root of a piece of interface, drawn over the 3D picture (overlay). A Canvas that has
// no Canvas above it spans the whole screen; a Canvas inside another one only groups its
// objects (it can hide them by being disabled) and takes its parent's place in the order.
//
// Scale with screen size: layout happens in canvas units on a canvas of the reference size,
// scaled to the screen by the log-average of the width and height ratios weighted by
// matchWidthOrHeight (0 follows the width, 1 the height), or, in Expand, by the smaller of
// the two ratios, so that the canvas is never smaller than the reference size either way
// (menus laid out for 1280×720 keep all of it and gain room on wider or taller screens).
class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    RenderMode renderMode() const { return RenderMode::ScreenSpaceOverlay; }
    ScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode) {
        scaleMode_ = mode;
        ++settings_;
    }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r);
    ScreenMatchMode screenMatchMode() const { return screenMatch_; }
    void SetScreenMatchMode(ScreenMatchMode mode) {
        screenMatch_ = mode;
        ++settings_;
    }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    // The factor used in constant pixel size mode (1 unless set).
    void SetScaleFactor(float factor);
    // Small screens, in Expand: the scale does not fall below `readable` screen pixels per
    // unit (text stays legible on a phone) as long as the canvas keeps at least `room` units
    // each way; past that, it holds `room`. 0 (the default): no floor.
    void SetSmallScreenFloor(float readable, Vector2 room);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit for the current screen size (of the root canvas).
    float scaleFactor() const;
    // The screen in canvas units.
    Vector2 size() const;
    bool isRootCanvas() const;
    // The top-most Canvas of the chain (this one at a root canvas).
    const Canvas& rootCanvas() const;

    // Root canvases that are active and enabled, lowest sortingOrder first (drawn first);
    // equal orders keep the order in which the canvases were enabled. Replaces `out`.
    static void GetCanvasesInDrawOrder(std::vector<Canvas*>& out);
    // Active, enabled graphics below this canvas in drawing order: depth first, parents
    // before children, siblings in sibling order; the last one is on top. Replaces `out`.
    void GetGraphicsInDrawOrder(std::vector<Graphic*>& out) const;

    Canvas() { ++canvasChanges_; }
    Canvas(const Canvas& other);
    ~Canvas() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatch_ = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 referenceResolution_{1280.0f, 720.0f};
    float match_ = 0.5f;
    float constantScale_ = 1.0f;
    float readable_ = 0.0f;
    Vector2 room_{};
    int sortingOrder_ = 0;

    // Whether it is a root canvas and, at a root, its scale: asked for every rectangle laid
    // out, so kept until the hierarchy, the set of canvases, the settings or the screen
    // change.
    bool HasCanvasAbove() const;
    float ScaleOfScreen() const;
    std::uint64_t settings_ = 0;         // counts the setters' calls
    mutable std::uint64_t rootKey_ = 0;  // 0: never worked out
    mutable bool root_ = true;
    mutable std::uint64_t scaleSettings_ = ~std::uint64_t(0);
    mutable int scaleWidth_ = -1, scaleHeight_ = -1;
    mutable float scale_ = 1.0f;

    // Canvases made or destroyed; from 1, so that a key worked out is never 0.
    static inline std::uint64_t canvasChanges_ = 1;
    static inline std::vector<Canvas*> enabled_;
};

}  // namespace eng
