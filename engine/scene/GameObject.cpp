/*
 * Builds game objects, links them into the tree and keeps their active state in step with it. An
 * object is owned by its parent's child list or, at the top, by its scene's root list. Adding a
 * Behaviour hands it to the Runtime, which may call Awake at once. A change of active state walks
 * down the tree and tells the Runtime about the behaviours of each object that switches.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <functional>

#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace eng {

// Out of line so that code seeing only Component.h links in every build type.
Transform& Component::transform() const {
    return gameObject_->transform();
}

GameObject::GameObject(std::string_view name, Scene* scene) : scene_(scene) {
    SetName(name);
    // The Transform must stay component 0, since transform() casts the front of the list without a
    // check.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->clone_ = &CloneAs<Transform>;
    t->type_ = ComponentTypeOf<Transform>();
    components_.push_back(std::move(t));
}

GameObject::GameObject(const GameObject& other)
    : Object(other),
      tag_(other.tag_),
      layer_(other.layer_),
      activeSelf_(other.activeSelf_),
      activeInHierarchy_(false) {}

GameObject::~GameObject() {
    // Children first, then components in reverse order of adding.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string_view name, Transform* parent) {
    Runtime& rt = Runtime::Current();
    Scene* scene = parent ? parent->gameObject().scene_ : &rt.activeScene();
    std::unique_ptr<GameObject> owned(new GameObject(name, scene));
    GameObject& go = *owned;
    if (parent) {
        go.parent_ = &parent->gameObject();
        go.parent_->children_.push_back(std::move(owned));
        // Under an inactive parent the object starts inactive, so behaviours added to it get no
        // Awake until it is activated.
        go.activeInHierarchy_ = go.parent_->activeInHierarchy_;
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    return go;
}

static GameObject* FindIn(GameObject& g, std::string_view name) {
    if (!g.activeInHierarchy()) return nullptr;
    if (g.name() == name) return &g;
    Transform& t = g.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (GameObject* f = FindIn(t.GetChild(i).gameObject(), name)) return f;
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    Runtime& rt = Runtime::Current();
    for (Scene* s : {&rt.activeScene(), &rt.persistentScene()})
        for (std::size_t i = 0; i < s->rootCount(); ++i)
            if (GameObject* f = FindIn(s->GetRoot(i), name)) return f;
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, Component::CloneFn clone,
                        ComponentType type) {
    Component& c = *component;
    c.gameObject_ = this;
    c.clone_ = clone;
    c.type_ = type;
    components_.push_back(std::move(component));
    // Comes last: it may run Awake, which can already use the object and its component list.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) Runtime::Current().RegisterBehaviour(*b);
}

// Under an inactive parent only activeSelf_ changes; the effect shows once the parent is
// activated.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // No change here means none below, so the subtree is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime& rt = Runtime::Current();
    // A callback may destroy this object; the Ref then reads null and the loop stops before
    // touching members.
    Ref<GameObject> self(this);
    // Index loops: callbacks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) {
            if (now)
                rt.ActivateBehaviour(*b);
            else
                rt.DeactivateBehaviour(*b, true);
            if (!self) return;
        }
    }
    // Passes the member rather than `now`, since a callback may have switched this object again.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshActive(activeInHierarchy_);
}

}  // namespace eng
