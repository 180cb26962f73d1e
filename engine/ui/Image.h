#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

// A sprite or, without one, a rectangle of solid colour.
//
// Simple stretches the sprite over the rectangle (preserveAspect fits it inside instead,
// placed by the pivot). Sliced keeps the sprite's borders at their size and stretches the
// middle. Filled draws only the fillAmount (0..1) part: from the left or right edge
// (Horizontal), the bottom or top (Vertical), or swept around the centre from the bottom,
// right, top or left (Radial360) — progress bars and dial arcs.
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Values of fillOrigin for each method.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin360 { Bottom, Right, Top, Left };

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    void SetFillOrigin(OriginHorizontal o) { fillOrigin_ = int(o); }
    void SetFillOrigin(OriginVertical o) { fillOrigin_ = int(o); }
    void SetFillOrigin(Origin360 o) { fillOrigin_ = int(o); }
    // Radial only: sweep clockwise from the origin (the default) or counter-clockwise.
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    // Sliced only: draw the middle part.
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v) { fillCenter_ = v; }

    // Sizes the rectangle to the sprite's pixels (for point anchors).
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh) const override;

private:
    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
};

}  // namespace eng
