#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

// A loaded scene: the root objects it owns, in order.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::size_t rootCount() const { return roots_.size(); }
    GameObject& GetRoot(std::size_t i) const { return *roots_[i]; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};

// Scenes are made by registered builder functions.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Process-wide; registering a name again replaces its builder.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    // Replaces the loaded scene at the end of this frame.
    static void LoadScene(std::string_view name);
    // Replaces it after at least one further frame, so that a loading panel can show.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene& GetActiveScene();
    // Builds a scene right now, outside the frame loop (start-up, tests).
    static void LoadSceneImmediate(std::string_view name);
};

// Keeps an object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace eng
