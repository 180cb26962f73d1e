#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;
class RectTransform;
struct UiMesh;

// Something an interface canvas draws over its object's rectangle. Drawn when the object is
// active, the component enabled and the canvas above it enabled; in the canvas's draw order
// (Canvas::GetGraphicsInDrawOrder). A raycast target takes taps: the top-most one under a
// pointer receives it, and the selectable on it or above it reacts.
class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // The state colour a selectable puts on its target graphic (white otherwise).
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    // The object's RectTransform (added if missing).
    RectTransform& rectTransform() const;
    Rect rect() const;
    // The root canvas it is drawn on, null outside any canvas.
    Canvas* canvas() const;
    // The product of the alphas of the canvas groups on the object and above it.
    float effectiveAlpha() const;
    // The colour to draw with: colour × state tint, alpha × effectiveAlpha.
    Color drawColor() const;
    // Whether taps can land on it now: a raycast target, active, enabled, and no canvas group
    // above it lets taps through.
    bool IsRaycastTarget() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Fills `mesh` (after clearing it) with the graphic's triangles in screen pixels. A plain
    // Graphic is a solid rectangle; Image adds sprites and fills; Text leaves the mesh empty
    // because its glyphs come from the renderer's font.
    virtual void PopulateMesh(UiMesh& mesh) const;

    void Awake() override;

    // Counts the graphics made and destroyed: a selectable's tint goes to the one it finds.
    static std::uint64_t instanceChanges() { return Counted::changes; }

protected:
    Color color_ = Color::white();
    bool raycastTarget_ = true;

private:
    Color stateTint_ = Color::white();
    mutable Ref<RectTransform> rectTransform_;  // found once
    mutable CanvasGroup::Cached groups_;
    struct Counted {
        static inline std::uint64_t changes = 0;
        Counted() { ++changes; }
        Counted(const Counted&) { ++changes; }
        Counted& operator=(const Counted&) { return *this; }
        ~Counted() { ++changes; }
    };
    Counted counted_;
};

}  // namespace eng
