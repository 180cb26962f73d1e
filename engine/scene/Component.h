#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace eng {

class GameObject;
class Transform;

// A key per component class: a component's own class is known when it is added, so an
// exact type test is one comparison instead of a search through the type information.
template <class T>
inline char kComponentTypeKey = 0;
using ComponentType = const void*;
template <class T>
ComponentType ComponentTypeOf() {
    return &kComponentTypeKey<std::remove_cv_t<T>>;
}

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

    // Whether the component is of exactly the class T (not of a class derived from it).
    template <class T>
    bool IsExactly() const {
        return type_ == ComponentTypeOf<T>();
    }

private:
    friend class GameObject;
    friend class Runtime;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);
    GameObject* gameObject_ = nullptr;
    CloneFn clone_ = nullptr;
    ComponentType type_ = nullptr;  // set when the component is added to its object
    bool destroyPending_ = false;
};

}  // namespace eng
