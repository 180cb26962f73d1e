#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/gfx/LayerMask.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

enum class LightType { Spot, Directional, Point };

// A light at its object's position. A spot and a directional light shine along the
// object's +Z. It lights the renderers on layers in its culling mask, while its object is
// active in the hierarchy and it is enabled.
class Light final : public Behaviour {
public:
    Light() = default;
    Light(const Light&) = default;
    ~Light() override;

    LightType type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i < 0 ? 0 : i; }
    // Reach of a point or spot light in world units; its light falls to nothing there.
    float range() const { return range_; }
    void SetRange(float r) { range_ = r < 0 ? 0 : r; }
    // Full opening angle of a spot light's cone in degrees (1..179).
    float spotAngle() const { return spotAngle_; }
    void SetSpotAngle(float a) { spotAngle_ = a < 1 ? 1 : (a > 179 ? 179 : a); }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    std::uint32_t cullingMask_ = LayerMask::Everything;
    CreationStamp stamp_;
};

}  // namespace eng
