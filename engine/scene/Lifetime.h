#pragma once
#include "engine/scene/GameObject.h"

namespace eng {

// Deep-copies a hierarchy: every component is copied, references that pointed inside the
// original point to the matching objects of the copy, references to anything else and
// shared assets stay as they were. The copy keeps the original's active flags and world
// pose, and goes under `parent` (or to the root of the active scene).
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Component form: copies the component's whole object and returns the matching component.
template <class T>
T& Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject& copy = Instantiate(original.gameObject(), parent);
    for (std::size_t i = 0; i < original.gameObject().componentCount(); ++i)
        if (&original.gameObject().componentAt(i) == &original)
            return static_cast<T&>(copy.componentAt(i));
    return *copy.GetComponent<T>();
}

// Takes effect at the end of the frame (or after `delay` game-clock seconds).
void Destroy(Object& object, float delay = 0.0f);
// Takes effect at once: sibling counts fall immediately.
void DestroyImmediate(Object& object);

}  // namespace eng
