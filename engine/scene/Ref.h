#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/scene/Object.h"

namespace eng {

// A non-owning reference to a scene object. It reads as null once the object is
// destroyed. Copying a Ref during Instantiate remaps it into the copied hierarchy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    Ref(T& object) : id_(static_cast<const Object&>(object).id()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) : id_(CloneMap::Remap(other.id_)) {}
    Ref& operator=(const Ref& other) {
        id_ = CloneMap::Remap(other.id_);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        id_ = {};
        return *this;
    }

    T* get() const {
        Object* o = ObjectRegistry::Find(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    // Checked downcast: null when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

}  // namespace eng
