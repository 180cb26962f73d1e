#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace eng {

enum class Space { World, Self };

// Position, rotation and scale of a GameObject relative to its parent. World values go
// through the whole parent chain (translation, rotation and scale). The world position,
// rotation and scale are kept once worked out and worked out again only after this
// transform or one above it has changed, with the very same arithmetic, so a cached value
// is bit for bit the one the chain gives.
class Transform final : public Component {
public:
    Transform() = default;
    // A copy (Instantiate) sits under another parent: its world values are worked out anew.
    Transform(const Transform& other)
        : Component(other),
          localPosition_(other.localPosition_),
          localRotation_(other.localRotation_),
          localScale_(other.localScale_) {}

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkDirty();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        MarkDirty();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkDirty();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        MarkDirty();
    }

    Vector3 position() const {
        RefreshPosition();
        return worldPosition_;
    }
    void SetPosition(Vector3 p);
    Quaternion rotation() const {
        RefreshRotation();
        return worldRotation_;
    }
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const {
        RefreshRotation();
        return worldScale_;
    }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    // Points +Z at the target, keeping worldUp as the up direction.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }
    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float deg);

    // Hierarchy, in sibling order.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Counts the objects that moved to another parent, in every scene: what is worked out
    // from the chain of parents (the interface's canvas groups) holds while it stands still.
    static std::uint64_t parentChanges() { return parentChanges_; }
    int childCount() const;
    // Room for `count` children, so that parenting objects here later does not allocate.
    void ReserveChildren(int count);
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& root() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Transforms moved many times a frame right under a root object (the cars of a train,
    // whose holder stands at the scene's root): the parent's arithmetic in line and the
    // world values kept at once, instead of walks up the chain. The results are bit for bit
    // those of the general calls. Only where flatPose() holds: no parent, or a parent that
    // has none. (SetRotation walks nothing but this transform's children already.)
    bool flatPose() const {
        const Transform* p = parent();
        return !p || !p->parent();
    }
    // SetPosition(p) then position(): the world position it gives.
    Vector3 SetPositionFlat(Vector3 p);
    // child.position() for a direct child, worked out without keeping it in the child.
    Vector3 ChildPositionFlat(const Transform& child) const {
        return PointUnderRoot(
            parent(),
            localRotation_ * Vector3::Scale(localScale_, child.localPosition_) + localPosition_);
    }

    // Changes whenever the world values are worked out anew (after this transform or one
    // above it moved): callers that keep points derived from this transform compare it to
    // know whether theirs still hold.
    std::uint64_t worldStamp() const {
        RefreshPosition();
        RefreshRotation();
        return worldStamp_;
    }

private:
    // This transform and everything under it must work out their world values again. The
    // position and the rotation with the scale are worked out apart (a coupling point's
    // position needs no rotation). A transform whose position holds has a parent whose
    // position holds, and the same for the rotation, so the walk stops at the first one
    // with both already marked, and it leaves a transform's children as soon as none of
    // them holds a value any more (a car's dozens of parts are read only when drawn).
    void MarkDirty();
    // The transform has worked out one of its values after having none: its parent counts
    // it among the children that hold one.
    void NoteHolding(const Transform* parent) const;
    void RefreshPosition() const {
        if (positionDirty_) RecomputePosition();
    }
    void RefreshRotation() const {
        if (rotationDirty_) RecomputeRotation();
    }
    void RecomputePosition() const;
    void RecomputeRotation() const;
    // No parent, and the local values exactly those of a new transform (+0 position).
    bool AtOrigin() const;
    // root->TransformPoint(v) for a transform without a parent (v itself for none).
    static Vector3 PointUnderRoot(const Transform* root, Vector3 v);

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable std::uint64_t worldStamp_ = 0;
    static inline std::uint64_t parentChanges_ = 0;
    mutable bool positionDirty_ = true;
    mutable bool rotationDirty_ = true;  // the rotation and the scale
    // At least the number of children holding a position or a rotation (a child that went
    // away while holding one may still be counted; the next full walk puts that right).
    mutable std::uint32_t holdingChildren_ = 0;
};

}  // namespace eng
