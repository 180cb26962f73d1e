/*
 * Keeps enabled cameras in RenderRegistry, builds their view and projection matrices, and converts
 * points between world and screen. The two point conversions undo each other for points in front
 * of the camera on a screen with a positive size: both use the vertical field of view and carry
 * view depth in z. The clip planes play no part in them.
 */
#include "engine/gfx/Camera.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace eng {

namespace {
float AspectOf(Vector2 size) {
    return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}
}  // namespace

Camera::~Camera() {
    RenderRegistry::Remove(*this);
}

void Camera::OnEnable() {
    // The stamp gives the registry the creation order that main() depends on.
    RenderRegistry::Add(*this, stamp_);
}
void Camera::OnDisable() {
    RenderRegistry::Remove(*this);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The rightmost factor applies first: the point is moved relative to the camera, then turned
    // by the inverse rotation.
    return Matrix4x4::Rotate(Quaternion::Inverse(t.rotation())) *
           Matrix4x4::Translate(-t.position());
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    // Planes that make no frustum (a near plane at or behind the eye, a far plane not beyond
    // it) are moved just far enough to make one.
    const float zNear = std::fmax(nearClipPlane_, 0.001f);
    // The factor keeps the planes apart where a float is too coarse for the added 0.001 to
    // register. With near 0.3 the far plane is at least 0.3013.
    const float zFar = std::fmax(farClipPlane_, zNear * 1.001f + 0.001f);
    return Matrix4x4::Perspective(fieldOfView_, aspect > 0 ? aspect : 1.0f, zNear, zFar);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    const float f = 1.0f / std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    // Only the divisor is kept off zero; the z returned is the real depth. Behind the camera it is
    // negative and x and y come out mirrored, so check z before using them.
    const float z = std::fabs(v.z) > 1e-12f ? v.z : 1e-12f;
    const float ndcX = v.x * f / AspectOf(screenSize) / z, ndcY = v.y * f / z;
    return {(ndcX + 1.0f) * 0.5f * screenSize.x, (ndcY + 1.0f) * 0.5f * screenSize.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    const float ndcX = screenSize.x > 0 ? screen.x / screenSize.x * 2.0f - 1.0f : 0.0f;
    const float ndcY = screenSize.y > 0 ? screen.y / screenSize.y * 2.0f - 1.0f : 0.0f;
    const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    // At 90 degrees on an 800 x 600 screen, x = 550 at depth 10 gives ndcX 0.375 and view x 0.375
    // * 10 * 1 * 4/3 = 5.
    const Vector3 view{ndcX * screen.z * tanHalf * AspectOf(screenSize), ndcY * screen.z * tanHalf,
                       screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Camera* Camera::main() {
    Camera* deepest = nullptr;
    for (Camera* c : RenderRegistry::cameras()) {
        if (c->gameObject().tag() == "MainCamera") return c;
        // The strict comparison lets the earlier camera win a tie.
        if (!deepest || c->depth_ > deepest->depth_) deepest = c;
    }
    return deepest;
}

}  // namespace eng
