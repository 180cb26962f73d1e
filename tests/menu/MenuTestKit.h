#pragma once
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "rules/StaticData.h"
#include "tests/rules/FreshRun.h"

namespace metro::testing {

// Any object of the loaded scene by name, shown or not.
inline eng::GameObject* FindAny(eng::Transform& t, std::string_view name) {
    if (t.gameObject().name() == name) return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (eng::GameObject* g = FindAny(t.GetChild(i), name)) return g;
    return nullptr;
}
inline eng::GameObject* FindAny(std::string_view name) {
    eng::Scene& scene = eng::SceneManager::GetActiveScene();
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        if (eng::GameObject* g = FindAny(scene.GetRoot(i).transform(), name)) return g;
    return nullptr;
}
// The object `name` under the object `parent`.
inline eng::GameObject* FindUnder(std::string_view parent, std::string_view name) {
    eng::GameObject* p = FindAny(parent);
    return p ? FindAny(p->transform(), name) : nullptr;
}

// A tap on the button: it reacts only while shown, enabled and interactable.
inline bool Tap(eng::GameObject* object) {
    eng::Button* b = object ? object->GetComponent<eng::Button>() : nullptr;
    if (!b || !b->IsInteractable()) return false;
    b->onClick.Invoke();
    return true;
}

}  // namespace metro::testing
