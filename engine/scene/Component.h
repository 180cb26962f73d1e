#pragma once
#include <cstdint>
#include <memory>

#include "engine/scene/Object.h"

namespace eng {

class GameObject;
class Transform;

// Something attached to a GameObject. Components are copied by Instantiate with their
// copy constructor; a copy belongs to the copied object, never to the original's.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class Runtime;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);
    GameObject* gameObject_ = nullptr;
    CloneFn clone_ = nullptr;
    bool destroyPending_ = false;
};

}  // namespace eng
