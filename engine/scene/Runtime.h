#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace eng {

class Behaviour;
class Component;
class GameObject;
class Transform;

// Per-frame work of engine services outside the component lists (input, downloads,
// audio). Hooks register with the runtime and unregister before they go.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    virtual void OnFrameInput() {}  // step 1, before any Start or Update
    virtual void OnFrameEnd() {}    // after destroys and scene changes
    // The runtime is going away (its scenes are already unloaded): forget what belongs to
    // it, such as a registration flag or buffered per-frame data.
    virtual void OnRuntimeEnd() {}
};

// The world: loaded scenes, the component lists, routines, delayed calls, the clock.
// Exactly one exists at a time; tests make a fresh one per case.
//
// One frame (Step):
//   1. input hooks (EventSystem → widget callbacks);
//   2. Start of components not yet started (created before this frame began);
//   3. Update of every active, enabled Behaviour, in creation order;
//   4. routines that are due;
//   5. delayed calls that are due on the game clock;
//   6. deferred destroys, then a pending scene change; end hooks.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists() { return current_ != nullptr; }

    // The fixed real-time step of a frame, 1/60 s unless a test sets another.
    void SetStep(double seconds);
    void Step();
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    bool building() const { return building_ > 0; }

    void AddFrameHook(FrameHook* hook);
    void RemoveFrameHook(FrameHook* hook);

    // Used by the scene classes.
    void RegisterBehaviour(Behaviour& b);
    void ActivateBehaviour(Behaviour& b);
    void DeactivateBehaviour(Behaviour& b, bool objectDeactivated);
    // Back into the frame loop after resting (Behaviour::SetUpdating).
    void ListAgain(Behaviour& b) { List(b); }
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Behaviour& owner);
    void AddInvoke(Behaviour& owner, std::function<void()> call, float delay, float interval,
                   std::uint64_t key);
    void CancelInvokes(const Behaviour& owner, std::uint64_t key, bool all);
    bool HasInvoke(const Behaviour& owner, std::uint64_t key, bool any) const;
    void DestroyLater(Object& object, float delay);
    void DestroyNow(Object& object);
    GameObject& Clone(const GameObject& original, Transform* parent);
    void RequestScene(std::string name, std::shared_ptr<AsyncOperation> op);
    void BuildScene(const std::string& name);
    void KeepAcrossLoads(GameObject& object);

    // Counts for tests and benchmarks.
    std::size_t behaviourCount() const;
    std::size_t routineCount() const;

private:
    struct RoutineEntry {
        std::uint64_t id = 0;
        Behaviour* owner = nullptr;
        Routine::Handle root;
        bool running = false;
        bool stop = false;
    };
    struct InvokeEntry {
        Behaviour* owner = nullptr;
        std::uint64_t key = 0;
        std::function<void()> call;
        double due = 0;
        double interval = -1;
        std::int64_t frame = 0;
        bool dead = false;
    };
    struct PendingDestroy {
        ObjectId id;
        double due = 0;
    };
    struct PendingScene {
        std::string name;
        std::int64_t frame = 0;
        std::shared_ptr<AsyncOperation> op;
    };

    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunInvokes();
    void RunDestroys();
    void RunSceneChange();
    void ResumeRoutine(std::size_t index);
    void FinishRoutine(RoutineEntry& e);
    void Forget(Behaviour& b);
    void DestroyGameObject(GameObject& go);
    void DestroyComponent(Component& c);
    void NotifyDestroy(GameObject& go, bool wasActive);
    void UnloadScene(Scene& scene);
    void FlushAwakeQueue();

    static inline Runtime* current_ = nullptr;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Behaviour*> behaviours_;  // creation order; null once destroyed
    // The frame loop's list, in registration order: the behaviours that may run an Update
    // (started and enabled, not known to have an empty Update). One that is found not to
    // run is taken out and comes back when it is started or enabled again.
    struct Updater {
        std::uint64_t order;
        Behaviour* behaviour;  // null once taken out
    };
    std::vector<Updater> updaters_;
    std::size_t updateIndex_ = 0;  // the entry whose Update runs now, while the loop runs
    std::uint64_t nextOrder_ = 0;
    void List(Behaviour& b);
    std::vector<Behaviour*> pendingStart_;
    std::vector<ObjectId> awakeQueue_;  // behaviours made while a scene is built
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<InvokeEntry> newInvokes_;  // added while delayed calls run
    bool invoking_ = false;
    std::vector<PendingDestroy> destroys_;
    std::vector<FrameHook*> hooks_;
    std::unique_ptr<PendingScene> pendingScene_;
    std::uint64_t nextRoutineId_ = 1;
    std::size_t startMark_ = 0;
    int building_ = 0;
    bool behavioursDirty_ = false;
    bool inUpdates_ = false;
    bool tearingDown_ = false;
    bool inStep_ = false;
};

}  // namespace eng
