/*
 * Runs the scene world one frame at a time: Step advances the clocks, then runs starts, updates,
 * routines, delayed calls, destroys and a pending scene change, in that order. A new behaviour on
 * an active object is registered, awoken and enabled, waits in the start queue, and joins the
 * update list when started. Callbacks may create, stop or destroy things while a pass is under
 * way, so the passes loop by index, mark entries empty or dead, and sweep them out at the end. The
 * lists hold plain pointers, so Forget must run on a behaviour before its memory goes.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace eng {

namespace {
// Game-clock comparisons allow for the rounding of summed frame steps.
constexpr double kClockSlack = 1e-7;
}  // namespace

Runtime::Runtime() {
    if (current_) {
        Log::Error("A second Runtime was created while one exists");
        std::abort();
    }
    current_ = this;
    Time::state = Time::State{};
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    behaviours_.reserve(1024);
    updaters_.reserve(1024);
    pendingStart_.reserve(256);
    routines_.reserve(256);
    invokes_.reserve(64);
    newInvokes_.reserve(16);
    destroys_.reserve(64);
}

Runtime::~Runtime() {
    // Makes NotifyDestroy leave out OnDestroy and ActivateBehaviour do nothing; OnDisable still
    // runs.
    tearingDown_ = true;
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    routines_.clear();
    // Hooks may unregister themselves while told.
    const std::vector<FrameHook*> hooks = hooks_;
    for (FrameHook* hook : hooks) hook->OnRuntimeEnd();
    hooks_.clear();
    // Cleared last, so that OnDisable and OnRuntimeEnd can still reach Runtime::Current().
    current_ = nullptr;
}

Runtime& Runtime::Current() {
    if (!current_) {
        Log::Error("No Runtime exists");
        std::abort();
    }
    return *current_;
}

void Runtime::SetStep(double seconds) {
    // Zero, negative and NaN all fail the comparison and fall back to 1/60 of a second.
    Time::state.step = seconds > 0 ? seconds : 1.0 / 60.0;
}

void Runtime::AddFrameHook(FrameHook* hook) {
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}
void Runtime::RemoveFrameHook(FrameHook* hook) {
    std::erase(hooks_, hook);
}

void Runtime::Step() {
    Time::State& t = Time::state;
    ++t.frame;
    t.delta = t.step * t.timeScale;
    t.time += t.delta;
    t.unscaledTime += t.step;
    // Only behaviours queued by now start in this frame; those that hooks or other Start calls add
    // wait for the next.
    startMark_ = pendingStart_.size();
    inStep_ = true;

    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->OnFrameInput();
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunInvokes();
    RunDestroys();
    RunSceneChange();
    // Cleared before OnFrameEnd, so a scene requested there counts as asked for in the next frame.
    inStep_ = false;
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->OnFrameEnd();
}

// ---- lifecycle ------------------------------------------------------------------------

void Runtime::RegisterBehaviour(Behaviour& b) {
    b.registered_ = true;
    b.registrySlot_ = behaviours_.size();
    behaviours_.push_back(&b);
    // Order numbers only grow, and the update list is sorted by them, so updates follow
    // registration however late a behaviour starts.
    b.order_ = nextOrder_++;
    if (building_ > 0) {
        awakeQueue_.push_back(b.id());
        return;
    }
    ActivateBehaviour(b);
}

void Runtime::ActivateBehaviour(Behaviour& b) {
    if (building_ > 0 || tearingDown_ || !b.registered_) return;
    if (!b.gameObject().activeInHierarchy() || b.destroyPending_) return;
    Ref<Behaviour> alive(b);
    if (!b.awoken_) {
        // Set before the call, so Awake runs at most once even if it switches the object off and
        // on.
        b.awoken_ = true;
        b.Awake();
        // Awake may destroy the behaviour or deactivate its object; OnEnable then has to wait for
        // a later activation, if one comes.
        if (!alive || !b.gameObject().activeInHierarchy()) return;
    }
    if (b.enabled_ && !b.enableNotified_) {
        b.enableNotified_ = true;
        // A started behaviour may have dropped off the update list while disabled; it goes back in
        // here.
        if (b.started_) List(b);
        b.OnEnable();
        if (!alive) return;
        // Toggled off and on before Start, it keeps the slot it already has and is not queued
        // twice.
        if (!b.started_ && b.startSlot_ == Behaviour::kNoSlot) {
            b.startSlot_ = pendingStart_.size();
            pendingStart_.push_back(&b);
        }
    }
}

// OnDisable pairs with OnEnable through enableNotified_: without an earlier OnEnable there is
// none. Passing false for `objectDeactivated` leaves the behaviour's routines running.
void Runtime::DeactivateBehaviour(Behaviour& b, bool objectDeactivated) {
    if (objectDeactivated) StopRoutinesOf(b);
    if (b.enableNotified_) {
        b.enableNotified_ = false;
        b.OnDisable();
    }
}

// Call it with building_ back at 0, or ActivateBehaviour returns at once and the queue is emptied
// without waking anything.
void Runtime::FlushAwakeQueue() {
    // Awake and OnEnable may create more objects; those join the queue's end.
    for (std::size_t i = 0; i < awakeQueue_.size(); ++i) {
        if (auto* b = static_cast<Behaviour*>(ObjectRegistry::Find(awakeQueue_[i])))
            ActivateBehaviour(*b);
    }
    awakeQueue_.clear();
}

void Runtime::RunStarts() {
    std::size_t mark = std::min(startMark_, pendingStart_.size());
    for (std::size_t i = 0; i < mark; ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        b->startSlot_ = Behaviour::kNoSlot;
        // Disabled before its Start came, it leaves the queue and is queued again on the next
        // enable.
        if (b->started_ || !b->enableNotified_) continue;
        b->started_ = true;
        // Listed before Start, which may destroy the behaviour; its first Update can come later in
        // this same frame.
        List(*b);
        b->Start();
    }
    // Start calls may have queued more: with a mark of 3 and a fourth added, entries 0 to 2 go and
    // the fourth moves to slot 0.
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + std::ptrdiff_t(mark));
    std::erase(pendingStart_, nullptr);
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) pendingStart_[i]->startSlot_ = i;
    startMark_ = 0;
}

void Runtime::List(Behaviour& b) {
    if (b.listed_ || !b.updates_ || !b.registered_) return;
    b.listed_ = true;
    auto at = std::lower_bound(updaters_.begin(), updaters_.end(), b.order_,
                               [](const Updater& u, std::uint64_t o) { return u.order < o; });
    const std::size_t index = std::size_t(at - updaters_.begin());
    updaters_.insert(at, Updater{b.order_, &b});
    // Listed before the running one: the loop's place moves with it, and it waits for the
    // next frame as it did when it was never taken out.
    if (inUpdates_ && index <= updateIndex_) ++updateIndex_;
}

void Runtime::RunUpdates() {
    // Behaviours registered by these Updates wait for the next frame.
    const std::uint64_t end = nextOrder_;
    inUpdates_ = true;
    bool gaps = false;
    for (updateIndex_ = 0; updateIndex_ < updaters_.size() && updaters_[updateIndex_].order < end;
         ++updateIndex_) {
        Behaviour* b = updaters_[updateIndex_].behaviour;
        if (b && b->updates_ && b->started_ && b->enableNotified_) {
            b->Update();
            // Still there (its own Update may destroy it) and its Update is the empty one.
            b = updaters_[updateIndex_].behaviour;
            if (!b || b->updates_) continue;
        }
        // A disabled behaviour leaves the list here and returns through ActivateBehaviour. The
        // entry is only emptied, as erasing would shift the running index.
        if (b) b->listed_ = false;
        updaters_[updateIndex_].behaviour = nullptr;
        gaps = true;
    }
    inUpdates_ = false;
    if (gaps) std::erase_if(updaters_, [](const Updater& u) { return !u.behaviour; });
    if (behavioursDirty_) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registrySlot_ = i;
        behavioursDirty_ = false;
    }
}

// Empties list entries rather than erasing them, since a pass may be looping over these lists.
// With registered_ false, List and ActivateBehaviour ignore the behaviour from then on.
void Runtime::Forget(Behaviour& b) {
    StopRoutinesOf(b);
    CancelInvokes(b, 0, true);
    if (b.registered_) {
        if (b.registrySlot_ < behaviours_.size() && behaviours_[b.registrySlot_] == &b)
            behaviours_[b.registrySlot_] = nullptr;
        b.registrySlot_ = Behaviour::kNoSlot;
        behavioursDirty_ = true;
        if (b.listed_) {
            // The list is in registration order: found by halving, not by a search.
            auto at =
                std::lower_bound(updaters_.begin(), updaters_.end(), b.order_,
                                 [](const Updater& u, std::uint64_t o) { return u.order < o; });
            if (at != updaters_.end() && at->behaviour == &b) at->behaviour = nullptr;
            b.listed_ = false;
        }
        b.registered_ = false;
    }
    if (b.startSlot_ < pendingStart_.size() && pendingStart_[b.startSlot_] == &b)
        pendingStart_[b.startSlot_] = nullptr;
    b.startSlot_ = Behaviour::kNoSlot;
}

std::size_t Runtime::behaviourCount() const {
    return std::size_t(
        std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

// ---- routines -------------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     owner.gameObject().name() + "' is inactive!");
        return {};
    }
    RoutineEntry e;
    e.id = nextRoutineId_++;
    e.owner = &owner;
    e.root = routine.Release();
    routines_.push_back(e);
    // Copied out now, since the routine runs up to its first wait before this returns and may move
    // the vector.
    RoutineHandle handle{e.id};
    ResumeRoutine(routines_.size() - 1);
    return handle;
}

void Runtime::ResumeRoutine(std::size_t index) {
    Routine::Handle root = routines_[index].root;
    // The state sits in the root's frame, so it outlives nested routines and any move of the
    // vector.
    RoutineState& st = *root.promise().state;
    // No leaf is recorded before the first run, so that one starts at the root.
    coro::coroutine_handle<> leaf = st.leaf ? st.leaf : coro::coroutine_handle<>(root);
    st.wait = {};
    routines_[index].running = true;
    leaf.resume();
    // The routine may have started others: the vector may have moved.
    RoutineEntry& e = routines_[index];
    e.running = false;
    // A routine cannot be destroyed while it runs, so a stop from inside it is only flagged and
    // carried out here.
    if (st.done || e.stop) FinishRoutine(e);
}

// A null root marks the entry as finished; RunRoutines sweeps it later, so indexes stay valid.
void Runtime::FinishRoutine(RoutineEntry& e) {
    if (e.root) e.root.destroy();
    e.root = {};
    e.owner = nullptr;
}

void Runtime::StopRoutine(RoutineHandle handle) {
    for (auto& e : routines_) {
        if (e.id != handle.id || !e.root) continue;
        if (e.running)
            e.stop = true;
        else
            FinishRoutine(e);
        return;
    }
}

void Runtime::StopRoutinesOf(const Behaviour& owner) {
    for (auto& e : routines_) {
        if (e.owner != &owner || !e.root) continue;
        if (e.running)
            e.stop = true;
        else
            FinishRoutine(e);
    }
}

std::size_t Runtime::routineCount() const {
    return std::size_t(
        std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return bool(e.root); }));
}

void Runtime::RunRoutines() {
    const std::int64_t frame = Time::state.frame;
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.root || e.running) continue;
        const RoutineWait& w = e.root.promise().state->wait;
        // Suspended in frame 7 means skipped in frame 7's pass and looked at from frame 8 on.
        if (w.frame >= frame) continue;
        bool due = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame:
                due = true;
                break;
            case RoutineWait::Kind::Seconds:
                // The slack lets 60 steps of 1/60 count as a full second even if their sum lands
                // just below 1.
                due = Time::state.time + kClockSlack >= w.until;
                break;
            case RoutineWait::Kind::RealSeconds:
                due = Time::state.unscaledTime + kClockSlack >= w.until;
                break;
            case RoutineWait::Kind::Poll:
                due = w.poll(w.pollContext);
                break;
        }
        if (due) ResumeRoutine(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.root; });
}

// ---- delayed calls --------------------------------------------------------------------

void Runtime::AddInvoke(Behaviour& owner, std::function<void()> call, float delay, float interval,
                        std::uint64_t key) {
    InvokeEntry e;
    e.owner = &owner;
    e.key = key;
    e.call = std::move(call);
    e.due = Time::state.time + std::max(0.0f, delay);
    e.interval = interval;
    // Keeps even a zero delay from firing before the next frame.
    e.frame = Time::state.frame;
    (invoking_ ? newInvokes_ : invokes_).push_back(std::move(e));
}

// Only marks entries dead: RunInvokes may be inside a call on this very list, and it sweeps them
// at its end.
void Runtime::CancelInvokes(const Behaviour& owner, std::uint64_t key, bool all) {
    for (auto* list : {&invokes_, &newInvokes_})
        for (auto& e : *list)
            if (e.owner == &owner && (all || e.key == key)) e.dead = true;
}

bool Runtime::HasInvoke(const Behaviour& owner, std::uint64_t key, bool any) const {
    for (const auto* list : {&invokes_, &newInvokes_})
        for (const auto& e : *list)
            if (!e.dead && e.owner == &owner && (any || e.key == key)) return true;
    return false;
}

void Runtime::RunInvokes() {
    invoking_ = true;
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        InvokeEntry& e = invokes_[i];
        if (e.dead || e.frame >= Time::state.frame || Time::state.time + kClockSlack < e.due)
            continue;
        if (e.interval >= 0) {
            // Counted from the due time, not from now, so lateness does not add up: due 1.0 with
            // interval 0.5 gives 1.5. An interval of 0 moves on by one step.
            e.due += std::max(e.interval, Time::state.step);
        } else {
            // A one-shot is dead before its call, so HasInvoke no longer counts it there and the
            // call may add itself anew.
            e.dead = true;
        }
        e.call();  // calls added meanwhile wait in newInvokes_, so `e` stays put
    }
    invoking_ = false;
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
    for (auto& e : newInvokes_)
        if (!e.dead) invokes_.push_back(std::move(e));
    newInvokes_.clear();
}

// ---- destroying -----------------------------------------------------------------------

void Runtime::DestroyLater(Object& object, float delay) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (delay <= 0) go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (delay <= 0) c->destroyPending_ = true;
    }
    // Kept by id: if the object is gone by then, Find returns null and nothing happens.
    destroys_.push_back({object.id(), Time::state.time + std::max(0.0f, delay)});
}

void Runtime::RunDestroys() {
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        if (Time::state.time + kClockSlack < destroys_[i].due) continue;
        ObjectId id = destroys_[i].id;
        // Emptied first, since DestroyNow may grow the vector; the sweep below drops entries
        // without an id.
        destroys_[i].id = {};
        if (Object* o = ObjectRegistry::Find(id)) DestroyNow(*o);
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.id.valid(); });
}

void Runtime::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObject(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*c);
    }
}

// Tells the whole subtree, parents first, before any of it is deleted. A behaviour that never had
// Awake gets no OnDestroy.
void Runtime::NotifyDestroy(GameObject& go, bool wasActive) {
    for (auto& c : go.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (wasActive) DeactivateBehaviour(*b, true);
            if (b->awoken_ && !tearingDown_) b->OnDestroy();
            Forget(*b);
        }
    }
    for (auto& child : go.children_) NotifyDestroy(*child, wasActive && child->activeInHierarchy_);
}

void Runtime::DestroyGameObject(GameObject& go) {
    NotifyDestroy(go, go.activeInHierarchy_);
    // For a root, scene_ must name the scene whose list holds it, or the search finds nothing and
    // the object stays alive.
    auto& siblings = go.parent_ ? go.parent_->children_ : go.scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &go; });
    if (it != siblings.end()) siblings.erase(it);  // deletes the object and its subtree
}

void Runtime::DestroyComponent(Component& c) {
    GameObject& go = c.gameObject();
    if (&c == &go.transform()) {
        Log::Error("Can't destroy Transform component of '" + go.name() +
                   "'. If you want to destroy the game object, destroy the game object instead.");
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        DeactivateBehaviour(*b, true);
        if (b->awoken_) b->OnDestroy();
        Forget(*b);
    }
    std::erase_if(go.components_, [&](auto& p) { return p.get() == &c; });
}

// ---- scenes ---------------------------------------------------------------------------

void Runtime::UnloadScene(Scene& scene) {
    while (!scene.roots_.empty()) DestroyGameObject(*scene.roots_.back());
}

void Runtime::RequestScene(std::string name, std::shared_ptr<AsyncOperation> op) {
    if (pendingScene_ && !pendingScene_->op && op) return;  // a direct load already wins
    // Between frames the next frame counts as the request's own.
    std::int64_t frame = inStep_ ? Time::state.frame : Time::state.frame + 1;
    pendingScene_ =
        std::make_unique<PendingScene>(PendingScene{std::move(name), frame, std::move(op)});
}

void Runtime::RunSceneChange() {
    if (!pendingScene_) return;
    // An async load asked for during frame 10 shows 0.9 at the end of it and is built in frame 11;
    // a load without `op` is built in the first pass that sees it.
    if (pendingScene_->op && pendingScene_->frame >= Time::state.frame) {
        pendingScene_->op->progress = 0.9f;
        return;
    }
    // Taken out first, so a request made while the scene is built stays pending as a new one.
    auto pending = std::move(pendingScene_);
    BuildScene(pending->name);
    if (pending->op) {
        pending->op->progress = 1.0f;
        pending->op->isDone = true;
    }
}

void Runtime::KeepAcrossLoads(GameObject& object) {
    // Only whole trees move, as a scene's list holds just roots, so a child takes its root and
    // siblings along.
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get()) return;
    auto& roots = root->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == root; });
    if (it == roots.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots.erase(it);
    persistent_->roots_.push_back(std::move(owned));
    std::function<void(GameObject&)> setScene = [&](GameObject& g) {
        g.scene_ = persistent_.get();
        for (auto& c : g.children_) setScene(*c);
    };
    // Create and DestroyGameObject go by scene_, so the whole subtree must name the new scene.
    setScene(*root);
}

}  // namespace eng
