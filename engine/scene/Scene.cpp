/*
 * Keeps the table of scene builders and does the work behind loading scenes and copying objects.
 * The SceneManager calls and the free functions hold no state but that table: they check the name
 * where there is one, then hand over to the current Runtime, which must exist by then. BuildScene
 * swaps the active scene for one filled by its builder and lets queued behaviours awake
 * afterwards. Clone copies a whole object tree in stages, and its behaviours are registered last,
 * when the tree is linked, placed and has its active flags.
 */
#include "engine/scene/Scene.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"

namespace eng {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defaulted here, not in the header, because destroying the roots needs the complete GameObject
// type.
Scene::~Scene() = default;

// The list is a snapshot of non-owning pointers: later changes to the roots don't alter it, and a
// pointer dangles once its object is destroyed.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

namespace {
// Made on first use, so static initializers elsewhere may register scenes in any order. The
// transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
    static std::map<std::string, SceneManager::Builder, std::less<>> b;
    return b;
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
    Builders()[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    return Builders().find(name) != Builders().end();
}

void SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not registered");
        return;
    }
    Runtime::Current().RequestScene(std::string(name), nullptr);
}

// An unregistered name still yields a non-null operation, with isDone false and no request behind
// it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not registered");
        return op;
    }
    Runtime::Current().RequestScene(std::string(name), op);
    return op;
}

void SceneManager::LoadSceneImmediate(std::string_view name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not registered");
        return;
    }
    Runtime::Current().BuildScene(std::string(name));
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current().activeScene();
}

void DontDestroyOnLoad(GameObject& object) {
    Runtime::Current().KeepAcrossLoads(object);
}

void Destroy(Object& object, float delay) {
    Runtime::Current().DestroyLater(object, delay);
}
void DestroyImmediate(Object& object) {
    Runtime::Current().DestroyNow(object);
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return Runtime::Current().Clone(original, parent);
}

// The pose is in world space even under a parent. It is set after Clone has registered the
// behaviours, so whatever registration runs still sees the original's pose.
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    GameObject& copy = Runtime::Current().Clone(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    return copy;
}

void Runtime::BuildScene(const std::string& name) {
    auto it = Builders().find(name);
    // Checked before the unload, so an unknown name leaves the current scene loaded.
    if (it == Builders().end()) return;
    UnloadScene(*active_);
    // Drops the delayed destroys whose objects went with the old scene; those whose id still
    // resolves keep their due time.
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !ObjectRegistry::Find(d.id); });
    active_ = std::make_unique<Scene>(name);
    ++building_;
    // A copy, because registering this same name again would replace the function while it runs.
    SceneManager::Builder builder = it->second;  // the builder may register scenes
    builder(*active_);
    --building_;
    // Only the outermost build flushes, so behaviours wait until the whole scene is there.
    if (building_ == 0) FlushAwakeQueue();
}

GameObject& Runtime::Clone(const GameObject& original, Transform* parent) {
    // 1. Reserve an id for every object of the copy, so references can be remapped while
    //    the copy is still being made.
    CloneMap map;
    std::function<void(const GameObject&)> collect = [&](const GameObject& g) {
        map.Add(g.id(), ObjectRegistry::Reserve());
        for (auto& c : g.components_) map.Add(c->id(), ObjectRegistry::Reserve());
        for (auto& child : g.children_) collect(*child);
    };
    collect(original);

    // 2. Copy objects and components; copied Refs read the map.
    map.Activate();
    std::function<std::unique_ptr<GameObject>(const GameObject&, GameObject*, Scene*)> copy =
        [&](const GameObject& g, GameObject* newParent, Scene* scene) {
            std::unique_ptr<GameObject> out(new GameObject(g));
            out->parent_ = newParent;
            out->scene_ = scene;
            for (auto& c : g.components_) {
                // A component without a clone function, or whose function returns null, is left
                // out; the rest of the copy goes on.
                std::unique_ptr<Component> cc = c->clone_ ? c->clone_(*c) : nullptr;
                if (!cc) {
                    Log::Error("Instantiate: a component of '" + g.name() + "' can't be copied");
                    // Keep ids consistent: release the reserved one.
                    ObjectRegistry::Release(CloneMap::Remap(c->id()));
                    continue;
                }
                cc->gameObject_ = out.get();
                cc->clone_ = c->clone_;
                cc->type_ = c->type_;
                out->components_.push_back(std::move(cc));
            }
            for (auto& child : g.children_)
                out->children_.push_back(copy(*child, out.get(), scene));
            return out;
        };
    // Without a parent the copy becomes a root of the active scene, even if the original lives in
    // the persistent one.
    Scene* scene = parent ? parent->gameObject().scene_ : active_.get();
    GameObject* np = parent ? &parent->gameObject() : nullptr;
    std::unique_ptr<GameObject> root = copy(original, np, scene);
    map.Deactivate();

    // 3. Place the copy at the original's world pose.
    GameObject& result = *root;
    Transform& src = original.transform();
    (np ? np->children_ : scene->roots_).push_back(std::move(root));
    // World position and rotation are converted to local values under the new parent. Scale gets
    // no such correction, so a scaled parent also scales the copy.
    result.transform().SetPosition(src.position());
    result.transform().SetRotation(src.rotation());

    // 4. Lifecycle, in hierarchy order.
    std::function<void(GameObject&, bool)> activate = [&](GameObject& g, bool parentActive) {
        // Needs the parent's result first, hence top down: an inactive root makes the whole copy
        // inactive, whatever the children's own flags say.
        g.activeInHierarchy_ = parentActive && g.activeSelf_;
        for (auto& child : g.children_) activate(*child, g.activeInHierarchy_);
    };
    activate(result, np ? np->activeInHierarchy_ : true);
    std::vector<Behaviour*> added;
    std::function<void(GameObject&)> gather = [&](GameObject& g) {
        for (auto& c : g.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) added.push_back(b);
        for (auto& child : g.children_) gather(*child);
    };
    gather(result);
    // Registering one behaviour may destroy another of the copy, so ids are kept and looked up
    // again instead of trusting the pointers.
    std::vector<ObjectId> ids;
    for (Behaviour* b : added) ids.push_back(b->id());
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(ObjectRegistry::Find(id))) RegisterBehaviour(*b);
    return result;
}

}  // namespace eng
