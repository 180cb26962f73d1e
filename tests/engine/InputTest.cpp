/*
 * Injects key, pointer and gamepad input by hand, advances the engine with Runtime::Step, and
 * checks what the Input queries answer after each step. Injected input waits in a queue until the
 * next step turns it into that frame's state, so each check follows the order inject, step, query.
 * InputProbe runs inside the frame and appends one entry per Update, which lets a test compare a
 * whole history of frames at once. The input state belongs to static functions rather than to a
 * Runtime object, so one test also checks that a new Runtime starts clean.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

using namespace eng;

namespace {

// What one key, one pointer and one pad button looked like in each Update.
class InputProbe : public Behaviour {
public:
    // One frame's answers to the three queries for a single control. The edges are stored beside
    // the held state because down and up can both be true while held is false.
    struct Seen {
        bool held, down, up;
    };
    // Entry n belongs to the n-th Step since the fixture was built, so a test must account for
    // each step it takes before comparing.
    std::vector<Seen> key, pointer, pad;
    void Update() override {
        key.push_back({Input::GetKey(KeyCode::Space), Input::GetKeyDown(KeyCode::Space),
                       Input::GetKeyUp(KeyCode::Space)});
        // Pointer 2 rather than 0, so the probe follows a finger other than the first one.
        pointer.push_back({Input::GetPointer(2), Input::GetPointerDown(2), Input::GetPointerUp(2)});
        pad.push_back({Input::GetGamepadButton(GamepadButton::South),
                       Input::GetGamepadButtonDown(GamepadButton::South),
                       Input::GetGamepadButtonUp(GamepadButton::South)});
    }
};

// EXPECT_EQ on two vectors of Seen needs this. It sits in the same namespace as InputProbe so that
// argument-dependent lookup finds it from inside the standard library.
bool operator==(const InputProbe::Seen& a, const InputProbe::Seen& b) {
    return a.held == b.held && a.down == b.down && a.up == b.up;
}
// GoogleTest finds this by argument-dependent lookup and uses it to print readable frames when a
// comparison fails.
void PrintTo(const InputProbe::Seen& s, std::ostream* os) {
    *os << "{held " << s.held << ", down " << s.down << ", up " << s.up << "}";
}

struct InputFixture : ::testing::Test {
    Runtime runtime;
    // Members are initialised in declaration order, so the probe's object is created only once the
    // runtime above exists. Keep the runtime first.
    InputProbe& probe = GameObject::Create("Probe").AddComponent<InputProbe>();
};

using Seen = InputProbe::Seen;
// The frame of the press already counts as held, and the frame of the release no longer does.
constexpr Seen kIdle{false, false, false}, kWentDown{true, true, false}, kHeld{true, false, false},
    kWentUp{false, false, true};

TEST_F(InputFixture, KeyEdgesLastOneFrame) {
    // A step without input, giving the idle frame at the start of the expected history.
    runtime.Step();
    Input::InjectKey(KeyCode::Space, true);
    runtime.Step();
    // The key is already down, so this must leave a plain held frame: held 1, down 0, up 0.
    Input::InjectKey(KeyCode::Space, true);  // auto-repeat: no second edge
    runtime.Step();
    runtime.Step();
    Input::InjectKey(KeyCode::Space, false);
    runtime.Step();
    runtime.Step();
    // Down and up between two frames: both edges in one frame, not held.
    Input::InjectKey(KeyCode::Space, true);
    Input::InjectKey(KeyCode::Space, false);
    runtime.Step();
    runtime.Step();
    // Eight steps have run by now, one for each entry. The seventh is the press and release
    // between two frames, where the final state is up but neither edge is lost.
    EXPECT_EQ(probe.key, (std::vector<Seen>{kIdle, kWentDown, kHeld, kHeld, kWentUp, kIdle,
                                            Seen{false, true, true}, kIdle}));
    // Other keys stayed untouched; "Enter" is the Return key.
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Input::InjectKey(KeyCode::Enter, true);
    runtime.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    // A key pushed after a frame shows in the next one, not in the one that ran.
    Input::InjectKey(KeyCode::F1, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F1));
    runtime.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
    // Enter and F1 were never released, so anyKey would be true in any case. Only anyKeyDown can
    // show that these two values had no effect.
    Input::InjectKey(KeyCode::None, true);  // ignored
    Input::InjectKey(KeyCode::Count, true);
    runtime.Step();
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputFixture, PointersAndPadButtonsHaveEdgesToo) {
    Input::InjectPointer(PointerPhase::Down, 2, {100, 50});
    Input::InjectPointer(PointerPhase::Down, 0, {10, 10});
    Input::SetGamepadConnected(true);
    Input::SetGamepadButton(GamepadButton::South, true);
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::pointerEvents().size(), 2u);
    // A move changes the position but makes no edge, so the probe records a plain held frame here.
    Input::InjectPointer(PointerPhase::Move, 2, {120, 60});
    runtime.Step();
    EXPECT_EQ(Input::pointerPosition(2), Vector2(120, 60));
    Input::InjectPointer(PointerPhase::Up, 2, {130, 60});
    // A cancelled touch has to leave the touch count just as a lifted one does; the count of 0
    // below covers both endings.
    Input::InjectPointer(PointerPhase::Cancel, 0, {10, 10});
    Input::SetGamepadButton(GamepadButton::South, false);
    runtime.Step();
    // The edges and the events of the release belong to the frame before. This extra step gives
    // the idle frame and the empty event list checked next.
    runtime.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::pointerEvents().empty());
    // Compared before the steps further down, since each of them would add another entry.
    EXPECT_EQ(probe.pointer, (std::vector<Seen>{kWentDown, kHeld, kWentUp, kIdle}));
    EXPECT_EQ(probe.pad, (std::vector<Seen>{kWentDown, kHeld, kWentUp, kIdle}));

    // The mouse is pointer -1; its primary button is mouse button 0.
    Input::InjectTap(Input::kMouse, {5, 6});
    Input::InjectPointer(PointerPhase::Down, 10, {1, 1});  // not a tracked touch: dropped
    runtime.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0) || Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::anyPointerDown());
    EXPECT_EQ(Input::mousePosition(), Vector2(5, 6));
    // The tap supplies both events, a down and an up. The dropped pointer 10 adds none, or the
    // size would be 3.
    EXPECT_EQ(Input::pointerEvents().size(), 2u);

    // Axes are clamped: sticks to -1..1, triggers to 0..1.
    Input::SetGamepadAxis(GamepadAxis::LeftY, -3.0f);
    Input::SetGamepadAxis(GamepadAxis::RightTrigger, -0.5f);
    Input::SetGamepadAxis(GamepadAxis::LeftTrigger, 0.25f);
    runtime.Step();
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftTrigger), 0.25f);
    // Unplugging the pad releases everything on it.
    Input::SetGamepadConnected(false);
    // The checks follow a step because the unplugging, like other input, is looked at from the
    // next frame on. The trigger was at 0.25 until then.
    runtime.Step();
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftTrigger), 0.0f);
}

TEST(InputRuntime, AFreshRuntimeStartsWithNothingHeld) {
    {
        Runtime runtime;
        Input::InjectKey(KeyCode::W, true);
        Input::InjectPointer(PointerPhase::Down, 1, {3, 4});
        runtime.Step();
        ASSERT_TRUE(Input::GetKey(KeyCode::W));
        // No step follows in this scope, so S never becomes held here; it could only reach the
        // next runtime by staying in the queue.
        Input::InjectKey(KeyCode::S, true);  // still queued when the runtime goes
    }
    // The first runtime ended with its scope, so the two are never alive together.
    Runtime runtime;
    runtime.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    EXPECT_FALSE(Input::GetPointer(1));
    // And the new runtime's frames begin input frames as well.
    Input::InjectKey(KeyCode::S, true);
    runtime.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::S));
    runtime.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::S));
}

}  // namespace

// keysOrPadInUse is false exactly in the frames in which no key or pad query could answer
// true: per-frame key handling stops at it.
TEST_F(InputFixture, KeysOrPadInUseOnlyWhileAKeyOrPadCouldAnswer) {
    // Not marked as connected, yet with an axis at full deflection, to show that the connection
    // decides and not the axis value.
    GamepadFrame disconnected;
    disconnected.axes[std::size_t(GamepadAxis::RightTrigger)] = 1.0f;  // left over, unplugged
    GamepadFrame connected;
    connected.connected = true;
    // The entries form one sequence and not independent cases: each starts from the state the one
    // before left behind. "The key is held", for instance, injects nothing and relies on the press
    // before it, so the order matters.
    const struct {
        const char* what;
        std::function<void()> input;
        bool inUse;
    } frames[] = {
        {"nothing", [] {}, false},
        {"a tap of a finger",
         [] {
             Input::InjectTap(0, {10, 10});
         },
         false},
        {"a key goes down", [] { Input::InjectKey(KeyCode::W, true); }, true},
        {"the key is held", [] {}, true},
        {"the key goes up", [] { Input::InjectKey(KeyCode::W, false); }, false},
        {"down and up between two frames",
         [] {
             Input::InjectKey(KeyCode::Return, true);
             Input::InjectKey(KeyCode::Return, false);
         },
         true},
        {"after that", [] {}, false},
        {"an unplugged pad's stale trigger", [&] { Input::SetGamepad(disconnected); }, false},
        {"a pad plugged in, untouched", [&] { Input::SetGamepad(connected); }, true},
        {"the pad unplugged", [&] { Input::SetGamepad(GamepadFrame{}); }, false},
    };
    for (const auto& f : frames) {
        f.input();
        runtime.Step();
        EXPECT_EQ(Input::keysOrPadInUse(), f.inUse) << f.what;
        // Checks the other direction too: where the shortcut says no, the queries that a caller
        // would skip must answer false themselves.
        if (!Input::keysOrPadInUse()) {
            EXPECT_FALSE(Input::anyKey() || Input::anyKeyDown() || Input::gamepadConnected())
                << f.what;
        }
    }
}
