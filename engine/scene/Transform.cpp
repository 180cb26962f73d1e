/*
 * Turns local position, rotation and scale into world values and back, and edits the object
 * hierarchy. World position is cached apart from world rotation and scale, each with its own dirty
 * flag, and is recomputed from the parent chain on demand. A transform that holds a cached value
 * has a parent that holds one too, and holdingChildren_ counts the children that do; MarkDirty
 * relies on both to skip clean-up below. Code that changes a local value or the parent must
 * therefore call MarkDirty.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FloatBits.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace eng {

// The links live in GameObject, so a transform has no parent pointer of its own to keep in step.
Transform* Transform::parent() const {
    GameObject* p = gameObject().parent_;
    return p ? &p->transform() : nullptr;
}

void Transform::MarkDirty() {
    // With nothing held here, nothing below holds a value either, so the subtree needs no visit.
    if (positionDirty_ && rotationDirty_) return;
    positionDirty_ = rotationDirty_ = true;
    if (Transform* p = parent(); p && p->holdingChildren_ > 0) --p->holdingChildren_;
    // Each child's MarkDirty lowers this count, which ends the loop early: with 2 holding children
    // among 100, it stops after the second one found.
    if (holdingChildren_ == 0) return;
    for (const auto& child : gameObject().children_) {
        Transform& t = child->transform();
        if (t.positionDirty_ && t.rotationDirty_) continue;  // it and all below it already are
        t.MarkDirty();
        if (holdingChildren_ == 0) return;
    }
    holdingChildren_ = 0;
}

// Call it only when a transform goes from holding nothing to holding a value; a second call for
// the same child would count it twice.
void Transform::NoteHolding(const Transform* p) const {
    if (p) ++p->holdingChildren_;
}

namespace {
// Shared by all transforms, so no two recomputations get the same stamp.
std::uint64_t stamps = 0;
}  // namespace

// An axis with zero scale gives 0 instead of infinity or NaN: (4, 6, 8) by (2, 0, 4) is (2, 0, 2).
static Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

void Transform::RecomputePosition() const {
    // The chain of local values gives the point, not the parent's world values.
    const Transform* p = parent();
    if (p) {
        // The parent's value isn't used here. It is refreshed so that a holding child has a
        // holding parent, without which MarkDirty would stop too early.
        p->RefreshPosition();
        worldPosition_ = p->TransformPoint(localPosition_);
    } else {
        worldPosition_ = localPosition_;
    }
    worldStamp_ = ++stamps;
    if (rotationDirty_) NoteHolding(p);
    positionDirty_ = false;
}

// Unlike the position, this builds on the parent's cached values, so the parent must be refreshed
// first. Scale shares the rotation's flag and is multiplied per axis: 2 above and 3 here give 6.
void Transform::RecomputeRotation() const {
    const Transform* p = parent();
    if (p) {
        p->RefreshRotation();
        worldRotation_ = (p->worldRotation_ * localRotation_).normalized();
        worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStamp_ = ++stamps;
    if (positionDirty_) NoteHolding(p);
    rotationDirty_ = false;
}

// For an unturned parent at x = 10 with scale 2, world x = 14 is stored as local (14 - 10) / 2 =
// 2.
void Transform::SetPosition(Vector3 pos) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    const Transform* p = parent();
    localRotation_ = (p ? Quaternion::Inverse(p->rotation()) * q : q).normalized();
    MarkDirty();
}

// A shortcut for SetPosition that requires the parent, if there is one, to be a root: only one
// level is undone. The world position is computed back from the local one and returned, so it can
// differ from the argument, as when a zero scale flattens an axis.
Vector3 Transform::SetPositionFlat(Vector3 pos) {
    const Transform* p = parent();
    // InverseTransformPoint and TransformPoint of a parent that has no parent itself.
    localPosition_ =
        p ? SafeDivide(Quaternion::Inverse(p->localRotation_) * (pos - p->localPosition_),
                       p->localScale_)
          : pos;
    // MarkDirty drops both values, here and below. This transform's rotation is still right, so
    // its flag is put back afterwards, while NoteHolding restores the parent's count.
    const bool rotationHeld = !rotationDirty_;
    MarkDirty();
    if (p) p->RefreshPosition();
    worldPosition_ = PointUnderRoot(p, localPosition_);
    // Held again, with a new stamp; the rotation does not depend on the position.
    worldStamp_ = ++stamps;
    NoteHolding(p);
    positionDirty_ = false;
    rotationDirty_ = !rotationHeld;
    return worldPosition_;
}

// Compares bits, not values, so a -0 component fails. So does w = -1, though it is the same
// rotation; such roots just take the full calculation.
bool Transform::AtOrigin() const {
    const std::uint32_t zeros = FloatBits(localPosition_.x) | FloatBits(localPosition_.y) |
                                FloatBits(localPosition_.z) | FloatBits(localRotation_.x) |
                                FloatBits(localRotation_.y) | FloatBits(localRotation_.z);
    const std::uint32_t one = FloatBits(1.0f);
    return zeros == 0 && FloatBits(localRotation_.w) == one && FloatBits(localScale_.x) == one &&
           FloatBits(localScale_.y) == one && FloatBits(localScale_.z) == one &&
           !gameObject().parent_;
}

// The parent must be a root or null. One isfinite on the sum covers three components; if large
// finite values overflow it, the full calculation runs instead.
Vector3 Transform::PointUnderRoot(const Transform* root, Vector3 v) {
    if (!root) return v;
    // A root at the origin, unturned and unscaled, gives a finite point back with each zero
    // made +0: scaling by 1 changes nothing, turning by the unit rotation adds only zeros
    // (of either sign) and adding its +0 position leaves every other value as it is.
    if (root->AtOrigin() && std::isfinite(v.x + v.y + v.z))
        return {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
    return root->localRotation_ * Vector3::Scale(root->localScale_, v) + root->localPosition_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Built from local values on each call, not cached. The parent's matrix stands on the left, so the
// local transform applies first.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 pt) const {
    Vector3 v = localRotation_ * Vector3::Scale(localScale_, pt) + localPosition_;
    const Transform* p = parent();
    return p ? p->TransformPoint(v) : v;
}

// Undoes the chain from the root down, and at each level reverses TransformPoint: subtract
// position, unturn, divide by scale. An axis with zero scale comes back as 0, so the round trip
// loses it.
Vector3 Transform::InverseTransformPoint(Vector3 pt) const {
    const Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(pt) : pt;
    return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_),
                      localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 w = localRotation_ * Vector3::Scale(localScale_, v);
    const Transform* p = parent();
    return p ? p->TransformVector(w) : w;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    const Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformVector(v) : v;
    return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self) delta = TransformDirection(delta);
    SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion q = Quaternion::Euler(eulerDeg);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes and needs no parent; the
        // world case multiplies on the left. Normalizing keeps rounding errors from building up
        // over many calls.
        localRotation_ = (localRotation_ * q).normalized();
        MarkDirty();
    } else {
        SetRotation(q * rotation());
    }
}

// Swings the offset from the point, then turns the object by the same angle, so it keeps its
// facing relative to the point. At 180 degrees about the y axis through the origin, (1, 0, 0) goes
// to (-1, 0, 0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

int Transform::childCount() const {
    return int(gameObject().children_.size());
}
void Transform::ReserveChildren(int count) {
    // A negative count would become a huge size_t, so it is ignored.
    if (count > 0) gameObject().children_.reserve(std::size_t(count));
}

// Throws std::out_of_range for a bad index, including a negative one, which converts to a huge
// size_t.
Transform& Transform::GetChild(int index) const {
    return gameObject().children_.at(std::size_t(index))->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject& g = gameObject();
    auto& list = g.parent_ ? g.parent_->children_ : g.scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &g) return int(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& g = gameObject();
    auto& list = g.parent_ ? g.parent_->children_ : g.scene_->roots_;
    int from = GetSiblingIndex();
    if (from < 0) return;
    // The index counts after the removal: moving A to 2 in A B C D leaves B C D, then gives B C A
    // D. Indices out of range go to the nearest end.
    int to = std::clamp(index, 0, int(list.size()) - 1);
    std::unique_ptr<GameObject> owned = std::move(list[std::size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
}

void SetSceneRecursive(GameObject& g, Scene* scene);

// A null parent makes the object a root of the active scene, but one that is already a root
// returns early and stays in its scene. With worldPositionStays false the local values are kept,
// so the world pose follows the new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& g = gameObject();
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == g.parent_) return;
    // Starts at the new parent itself, so making an object its own parent is refused as well.
    for (GameObject* a = np; a; a = a->parent_) {
        if (a == &g) {
            Log::Error("Can't make '" + g.name() + "' a child of its own descendant");
            return;
        }
    }
    // Must be read before relinking, while the old parent chain still defines them.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    // Leaves its old parent with no value held, so that neither parent miscounts it.
    MarkDirty();

    auto& from = g.parent_ ? g.parent_->children_ : g.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &g; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    Scene* scene = np ? np->scene_ : &Runtime::Current().activeScene();
    (np ? np->children_ : scene->roots_).push_back(std::move(owned));
    g.parent_ = np;
    ++parentChanges_;
    MarkDirty();
    SetSceneRecursive(g, scene);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = np ? np->transform().lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 gives local 3.
        localScale_ = SafeDivide(worldScale, ps);
        MarkDirty();
    }
    // Comes last, when links, scene and pose are already the new ones.
    g.RefreshActive(np ? np->activeInHierarchy() : true);
}

// Descendants carry their own scene pointer, which Clone and SetParent read when something is put
// under them.
void SetSceneRecursive(GameObject& g, Scene* scene) {
    g.scene_ = scene;
    Transform& t = g.transform();
    for (int i = 0; i < t.childCount(); ++i) SetSceneRecursive(t.GetChild(i).gameObject(), scene);
}

// Matches one name per level among direct children, first in sibling order. "Arm/Hand" finds Hand
// under Arm, an empty path gives this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (int i = 0; i < cur->childCount(); ++i) {
            if (cur->GetChild(i).gameObject().name() == part) {
                next = &cur->GetChild(i);
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform&>(*t);
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

}  // namespace eng
