#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Vector2.h"

namespace eng {

// Keys by their position on a US layout.
// clang-format off
enum class KeyCode : std::uint8_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Insert, Delete, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash,
    BackQuote,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
    Count,
    Enter = Return,
};

// Sticks run from -1 to 1 with +Y up (pushed away from the player); triggers from 0
// (released) to 1 (fully pulled).
enum class GamepadAxis : std::uint8_t {
    LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger,
    Count,
};

// Face buttons by position: South is the bottom one (A on most pads).
enum class GamepadButton : std::uint8_t {
    South, East, West, North,
    LeftShoulder, RightShoulder, Back, Start, Guide, LeftStick, RightStick,
    DpadUp, DpadRight, DpadDown, DpadLeft,
    Count,
};
// clang-format on

enum class PointerPhase : std::uint8_t { Down, Move, Up, Cancel };

// One pointer event. `id` is -1 for the mouse (its primary button) and 0..9 for touches.
// `position` is in screen pixels (the same as Screen::width/height) with the origin at the
// BOTTOM-LEFT corner and +Y up, like the interface canvases; backends that get top-left
// coordinates flip them (y = height - y).
struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    int id = -1;
    Vector2 position{};
};

struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = false;
};

// The gamepad as a frame sees it.
struct GamepadFrame {
    bool connected = false;
    float axes[std::size_t(GamepadAxis::Count)] = {};
    std::uint32_t buttons = 0;  // bit n: GamepadButton n held
    bool operator==(const GamepadFrame&) const = default;
};

// Sees exactly what each frame's input step hands the game (recordings of a ride).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnInputFrame(std::int64_t frame, std::span<const PointerEvent> pointers,
                              std::span<const KeyEvent> keys, const GamepadFrame& pad) = 0;
};

// The platform's input for the frame. Backends push events between frames; at the start of
// each frame (its input step, before the EventSystem routes pointers and before any Start or
// Update) the queued events become that frame's events and the per-frame edges (key and
// button downs and ups) are recomputed. Everything is main-thread only.
//
// Tests push events with InjectPointer / InjectKey between two runtime.Step() calls; the
// next Step sees them. State is dropped when the runtime goes.
class Input {
public:
    static constexpr int kMouse = -1;
    static constexpr int kMaxTouches = 10;

    // ---- fed by the platform --------------------------------------------------------------
    static void PushPointer(PointerPhase phase, int id, Vector2 position);
    // Repeated downs of a held key (auto-repeat) are ignored.
    static void PushKey(KeyCode key, bool down);
    static void SetGamepadConnected(bool connected);
    // Polled state; edges come from comparing one frame with the one before.
    static void SetGamepadAxis(GamepadAxis axis, float value);
    static void SetGamepadButton(GamepadButton button, bool pressed);

    // ---- the same for tests and recorded rides (never muted) ---------------------------------
    static void InjectPointer(PointerPhase phase, int id, Vector2 position);
    static void InjectKey(KeyCode key, bool down);
    // A press and a release at the same place, delivered in the same frame.
    static void InjectTap(int id, Vector2 position) {
        InjectPointer(PointerPhase::Down, id, position);
        InjectPointer(PointerPhase::Up, id, position);
    }
    // While a recorded ride plays in the window, the platform's own events are kept from the
    // game (the recording's are its only input). Keys pressed meanwhile are noted, so the
    // player still has a way out (MutedKeyWentDown).
    static void MutePlatform(bool muted);
    static bool platformMuted();
    // Whether `key` went down while the platform was muted since last asked; forgets it.
    static bool MutedKeyWentDown(KeyCode key);

    // ---- the frame --------------------------------------------------------------------------
    // Makes the queued events this frame's. Runs once per frame whoever calls it first (the
    // input step, the EventSystem or a query); later calls in the same frame do nothing.
    static void BeginFrame();
    // Forgets everything: queued events, held keys, pointers, gamepad; unmutes the platform.
    static void Reset();
    // Called at each frame's input step with that frame's events (not owned; nullptr removes).
    static void SetObserver(InputObserver* observer);
    // Sets the whole gamepad at once, as a recording replays it.
    static void SetGamepad(const GamepadFrame& pad);
    // Counts what the platform has handed over: pointer and key events, and gamepad changes
    // (a stick or button that differs from before). A frame loop compares it with the count
    // it saw last to know whether input arrived.
    static std::uint64_t arrivals();

    // ---- keyboard -----------------------------------------------------------------------------
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool anyKey();
    static bool anyKeyDown();
    // A key held or gone down this frame, or a gamepad connected. When false, GetKey,
    // GetKeyDown, anyKey, anyKeyDown and every gamepad query made only while gamepadConnected()
    // all answer false, so a frame's key handling can stop at this one question.
    static bool keysOrPadInUse();

    // ---- pointers -----------------------------------------------------------------------------
    // This frame's pointer events in arrival order.
    static const std::vector<PointerEvent>& pointerEvents();
    static bool GetPointer(int id);          // held down
    static bool GetPointerDown(int id);      // went down this frame
    static bool GetPointerUp(int id);        // went up (or was cancelled) this frame
    static Vector2 pointerPosition(int id);  // last known, in pixels
    static bool anyPointerDown();            // some pointer went down this frame
    static int touchCount();                 // touches held now
    static Vector2 mousePosition() { return pointerPosition(kMouse); }
    // Button 0 is the primary button, the mouse pointer; other buttons are not tracked.
    static bool GetMouseButton(int button) { return button == 0 && GetPointer(kMouse); }
    static bool GetMouseButtonDown(int button) { return button == 0 && GetPointerDown(kMouse); }
    static bool GetMouseButtonUp(int button) { return button == 0 && GetPointerUp(kMouse); }

    // ---- gamepad ------------------------------------------------------------------------------
    static bool gamepadConnected();
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
};

}  // namespace eng
