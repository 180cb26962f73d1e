#pragma once
#include <type_traits>

#include "engine/scene/GameObject.h"

namespace eng {

// The object's component of the final class T, or null: GetComponent<T>, which needs no
// dynamic_cast for a final class either; kept for the interface code that says so.
template <class T>
T* ExactComponent(const GameObject& object) {
    static_assert(std::is_final_v<T>, "an exact type test only finds every T when T is final");
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.componentAt(i);
        if (c.IsExactly<T>()) return static_cast<T*>(&c);
    }
    return nullptr;
}

}  // namespace eng
