/*
 * Gathers platform events in queues and turns them into one stable picture per frame. Nearly every
 * entry point goes through Synced, which calls Flip the first time it sees a new frame number;
 * Flip moves the queues into the frame's state and works out the edges. Queries then read that
 * state, while events pushed later in the frame wait for the next flip. Gamepad values follow the
 * same path through a pending copy instead of a queue.
 */
#include "engine/platform/Input.h"

#include <array>
#include <bitset>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"

namespace eng {

namespace {

constexpr std::size_t kKeys = std::size_t(KeyCode::Count);
constexpr std::size_t kButtons = std::size_t(GamepadButton::Count);
constexpr std::size_t kAxes = std::size_t(GamepadAxis::Count);
constexpr int kPointerSlots = Input::kMaxTouches + 1;  // the mouse, then touches 0..9

struct PointerSlot {
    Vector2 position{};
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
};

struct GamepadState {
    std::array<float, kAxes> axes{};
    std::bitset<kButtons> buttons;
};

// Registers with the runtime on first use so that every frame's input step begins the
// input frame, and drops all state when that runtime goes.
class InputHook final : public FrameHook {
public:
    void OnFrameInput() override { Input::BeginFrame(); }
    void OnRuntimeEnd() override {
        // Cleared so that Synced registers the hook again with the next runtime.
        registered = false;
        Input::Reset();
    }
    bool registered = false;
};

struct State {
    State() {
        pointerQueue.reserve(256);
        framePointers.reserve(256);
        keyQueue.reserve(64);
    }
    std::vector<PointerEvent> pointerQueue;   // arrived since the frame began
    std::vector<PointerEvent> framePointers;  // this frame's
    std::vector<KeyEvent> keyQueue;
    std::bitset<kKeys> keysHeld, keysDown, keysUp;
    std::array<PointerSlot, kPointerSlots> pointers{};
    // The setters write padPending; Flip copies it to padNow and keeps the previous padNow in
    // padBefore, so button edges are a comparison of the last two.
    GamepadState padPending, padNow, padBefore;
    bool padConnected = false;
    bool platformMuted = false;
    std::bitset<kKeys> mutedDowns;  // keys the player pressed while muted
    InputObserver* observer = nullptr;
    std::int64_t frame = -1;  // the frame whose input is current
    std::uint64_t arrivals = 0;
    InputHook hook;
};

State& S() {
    static State s;
    return s;
}

// Maps an id to its place in `pointers`: the mouse (-1) to 0, touch 9 to 10, and an id outside
// -1..9 to -1.
int SlotOf(int id) {
    return id >= Input::kMouse && id < Input::kMaxTouches ? id + 1 : -1;
}
std::size_t KeyIndex(KeyCode key) {
    const auto k = std::size_t(key);
    // Unknown keys share index 0 with KeyCode::None. Flip never sets that bit, so queries about
    // them answer false.
    return k < kKeys ? k : 0;
}

GamepadFrame PadFrame(const GamepadState& pad, bool connected) {
    GamepadFrame f;
    f.connected = connected;
    for (std::size_t a = 0; a < kAxes; ++a) f.axes[a] = pad.axes[a];
    f.buttons = std::uint32_t(pad.buttons.to_ulong());
    return f;
}

void Flip(State& s) {
    s.frame = Time::frameCount();
    // The observer is called before the queues are consumed below. It gets the raw events,
    // repeated downs included, and the pending pad that is about to become current.
    if (s.observer)
        s.observer->OnInputFrame(s.frame, s.pointerQueue, s.keyQueue,
                                 PadFrame(s.padPending, s.padConnected));
    s.keysDown.reset();
    s.keysUp.reset();
    for (const KeyEvent& e : s.keyQueue) {
        const std::size_t k = KeyIndex(e.key);
        if (k == 0) continue;
        // Edges come from changes of the held state, so a repeated down adds nothing. A down and
        // an up in the same frame set both edges and leave the key not held, so a quick tap is
        // still seen.
        if (e.down && !s.keysHeld[k]) {
            s.keysHeld[k] = true;
            s.keysDown[k] = true;
        } else if (!e.down && s.keysHeld[k]) {
            s.keysHeld[k] = false;
            s.keysUp[k] = true;
        }
    }
    s.keyQueue.clear();

    // The edges last one frame; position and held carry over.
    for (PointerSlot& p : s.pointers) p.wentDown = p.wentUp = false;
    // The swap hands the queued events to the frame, and the clear drops last frame's. Both
    // vectors keep their storage, so a frame normally allocates nothing.
    s.framePointers.swap(s.pointerQueue);
    s.pointerQueue.clear();
    for (const PointerEvent& e : s.framePointers) {
        // SlotOf cannot give -1 here: InjectPointer, which fills the queue, turns such ids away.
        PointerSlot& p = s.pointers[std::size_t(SlotOf(e.id))];
        p.position = e.position;
        if (e.phase == PointerPhase::Down) {
            p.held = true;
            p.wentDown = true;
        } else if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) {
            p.held = false;
            p.wentUp = true;
        }
    }

    s.padBefore = s.padNow;
    s.padNow = s.padPending;
}

// Registers the hook with the current runtime and begins this frame's input if nobody has.
State& Synced() {
    State& s = S();
    if (!s.hook.registered && Runtime::Exists()) {
        Runtime::Current().AddFrameHook(&s.hook);
        s.hook.registered = true;
    }
    // Comparing frame numbers makes the flip happen once per frame, whoever asks first.
    if (s.frame != Time::frameCount()) Flip(s);
    return s;
}

const PointerSlot* Slot(int id) {
    const int slot = SlotOf(id);
    return slot < 0 ? nullptr : &Synced().pointers[std::size_t(slot)];
}

}  // namespace

void Input::InjectPointer(PointerPhase phase, int id, Vector2 position) {
    if (SlotOf(id) < 0) return;  // neither the mouse nor one of the tracked touches
    // Synced must come before the push. If this is the first call in a new frame, it flips what
    // was queued earlier, and the new event waits for the next frame instead of joining this one.
    State& s = Synced();
    s.pointerQueue.push_back({phase, id, position});
    ++s.arrivals;
}

void Input::InjectKey(KeyCode key, bool down) {
    if (KeyIndex(key) == 0) return;
    State& s = Synced();
    s.keyQueue.push_back({key, down});
    ++s.arrivals;
}

void Input::PushPointer(PointerPhase phase, int id, Vector2 position) {
    if (!S().platformMuted) InjectPointer(phase, id, position);
}

void Input::PushKey(KeyCode key, bool down) {
    State& s = S();
    if (!s.platformMuted) {
        InjectKey(key, down);
    } else if (down) {
        // Noted aside and not queued, so the game does not see it; MutedKeyWentDown reads it.
        s.mutedDowns[KeyIndex(key)] = true;
    }
}

void Input::MutePlatform(bool muted) {
    State& s = S();
    s.platformMuted = muted;
    s.mutedDowns.reset();
}

bool Input::platformMuted() {
    return S().platformMuted;
}

bool Input::MutedKeyWentDown(KeyCode key) {
    State& s = S();
    const std::size_t k = KeyIndex(key);
    const bool down = k != 0 && s.mutedDowns[k];
    // Reading clears the note, so several presses since the last question are reported once.
    s.mutedDowns[k] = false;
    return down;
}

void Input::SetGamepadConnected(bool connected) {
    if (S().platformMuted) return;
    State& s = Synced();
    if (s.padConnected != connected) ++s.arrivals;
    s.padConnected = connected;
    // Emptying the pending pad makes buttons still held show as released at the next flip. The
    // connected flag itself changes at once.
    if (!connected) s.padPending = {};
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    if (S().platformMuted) return;
    const auto a = std::size_t(axis);
    if (a >= kAxes) return;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // Clamped before the comparison below, so a stick going from 1.0 to 1.2 stays at 1 and does
    // not count as an arrival.
    const float v = trigger ? Mathf::Clamp01(value) : Mathf::Clamp(value, -1.0f, 1.0f);
    State& s = Synced();
    if (s.padPending.axes[a] != v) ++s.arrivals;
    s.padPending.axes[a] = v;
}

void Input::SetGamepadButton(GamepadButton button, bool pressed) {
    if (S().platformMuted) return;
    const auto b = std::size_t(button);
    if (b >= kButtons) return;
    State& s = Synced();
    if (s.padPending.buttons[b] != pressed) ++s.arrivals;
    s.padPending.buttons[b] = pressed;
}

void Input::SetObserver(InputObserver* observer) {
    S().observer = observer;
}

void Input::SetGamepad(const GamepadFrame& pad) {
    State& s = Synced();
    GamepadState next;
    for (std::size_t a = 0; a < kAxes; ++a) next.axes[a] = pad.axes[a];
    // Bits beyond the known buttons are dropped by the bitset. The whole pad counts as at most one
    // arrival, however many values differ.
    next.buttons = std::bitset<kButtons>(pad.buttons);
    if (s.padConnected != pad.connected || next.axes != s.padPending.axes ||
        next.buttons != s.padPending.buttons)
        ++s.arrivals;
    s.padConnected = pad.connected;
    s.padPending = next;
}

std::uint64_t Input::arrivals() {
    return S().arrivals;
}

void Input::BeginFrame() {
    Synced();
}

void Input::Reset() {
    State& s = S();
    s.pointerQueue.clear();
    s.framePointers.clear();
    s.keyQueue.clear();
    s.keysHeld.reset();
    s.keysDown.reset();
    s.keysUp.reset();
    s.pointers = {};
    s.padPending = s.padNow = s.padBefore = {};
    s.padConnected = false;
    s.platformMuted = false;
    s.mutedDowns.reset();
    // Marks the current frame as already flipped, so events pushed after a reset wait for the next
    // frame. The observer, the arrival count and the hook's registration are left as they are.
    s.frame = Runtime::Exists() ? Time::frameCount() : -1;
}

bool Input::GetKey(KeyCode key) {
    return Synced().keysHeld[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return Synced().keysDown[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return Synced().keysUp[KeyIndex(key)];
}
bool Input::anyKey() {
    return Synced().keysHeld.any();
}
bool Input::anyKeyDown() {
    return Synced().keysDown.any();
}
bool Input::keysOrPadInUse() {
    const State& s = Synced();
    // keysDown is asked as well because a key tapped within one frame is no longer held.
    return s.padConnected || s.keysHeld.any() || s.keysDown.any();
}

const std::vector<PointerEvent>& Input::pointerEvents() {
    // The reference stays good across frames, but its contents are replaced at the next flip.
    return Synced().framePointers;
}
bool Input::GetPointer(int id) {
    const PointerSlot* p = Slot(id);
    return p && p->held;
}
bool Input::GetPointerDown(int id) {
    const PointerSlot* p = Slot(id);
    return p && p->wentDown;
}
bool Input::GetPointerUp(int id) {
    const PointerSlot* p = Slot(id);
    return p && p->wentUp;
}
Vector2 Input::pointerPosition(int id) {
    const PointerSlot* p = Slot(id);
    return p ? p->position : Vector2{};
}
bool Input::anyPointerDown() {
    for (const PointerSlot& p : Synced().pointers)
        if (p.wentDown) return true;
    return false;
}
int Input::touchCount() {
    int n = 0;
    const State& s = Synced();
    // Starts at 1 to skip the mouse in slot 0.
    for (std::size_t i = 1; i < s.pointers.size(); ++i) n += s.pointers[i].held;
    return n;
}

bool Input::gamepadConnected() {
    return Synced().padConnected;
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    const auto a = std::size_t(axis);
    return a < kAxes ? Synced().padNow.axes[a] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton button) {
    const auto b = std::size_t(button);
    return b < kButtons && Synced().padNow.buttons[b];
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    const auto b = std::size_t(button);
    const State& s = Synced();
    // Held now but not in the frame before: a button pressed for frames 5 and 6 is down-edged in
    // 5, and GetGamepadButtonUp answers true in 7.
    return b < kButtons && s.padNow.buttons[b] && !s.padBefore.buttons[b];
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    const auto b = std::size_t(button);
    const State& s = Synced();
    return b < kButtons && !s.padNow.buttons[b] && s.padBefore.buttons[b];
}

}  // namespace eng
