#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/gfx/LayerMask.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

// A perspective view from its object's position along the object's +Z (+Y up), drawing
// the objects on layers in its culling mask. Cameras draw in increasing depth, each over
// the picture of the ones before; what a camera clears first is its clear flags.
class Camera final : public Behaviour {
public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    // Vertical field of view in degrees (1..179).
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float deg) { fieldOfView_ = deg < 1 ? 1 : (deg > 179 ? 179 : deg); }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float d) { nearClipPlane_ = d; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float d) { farClipPlane_ = d; }
    ClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(ClearFlags f) { clearFlags_ = f; }
    Color clearColor() const { return clearColor_; }
    void SetClearColor(Color c) { clearColor_ = c; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }

    // World to view space: the camera at the origin looking along +Z, scale ignored.
    Matrix4x4 worldToCameraMatrix() const;
    // View space to OpenGL clip space for a viewport of that width / height.
    Matrix4x4 projectionMatrix(float aspect) const;

    // Screen points are in pixels from the lower left corner of a screen of that size;
    // their z is the depth in world units in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;

    // The first enabled camera (in creation order) whose object is tagged "MainCamera"; when
    // none is tagged, the enabled camera of highest depth (the first made among equals);
    // null when no camera is enabled.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    ClearFlags clearFlags_ = ClearFlags::SolidColor;
    Color clearColor_ = Color::black();
    std::uint32_t cullingMask_ = LayerMask::Everything;
    float depth_ = 0.0f;
    CreationStamp stamp_;
};

}  // namespace eng
