// Fingers from the window system becoming the engine's touch pointers: numbering, several
// fingers at once, cancelling, the finger limit and the conversion of window coordinates to
// framebuffer pixels from the bottom-left. No window needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/platform/TouchTranslator.h"
#include "engine/platform/Input.h"
#include "engine/scene/Runtime.h"

namespace eng {
// Readable failures for the event lists below.
inline bool operator==(const PointerEvent& a, const PointerEvent& b) {
    return a.phase == b.phase && a.id == b.id && a.position == b.position;
}
inline void PrintTo(const PointerEvent& e, std::ostream* os) {
    static const char* const kPhases[] = {"Down", "Move", "Up", "Cancel"};
    *os << "{" << kPhases[int(e.phase)] << " #" << e.id << " at " << e.position.x << ","
        << e.position.y << "}";
}
}  // namespace eng

namespace {

using namespace eng;
using Events = std::vector<PointerEvent>;

// System touch ids as X hands them out: large and not starting at zero.
constexpr std::uint64_t kA = 0x7'0000'1234, kB = 0x7'0000'1235, kC = 0x7'0000'1236;

struct TouchTranslatorTest : ::testing::Test {
    Runtime runtime;
    TouchTranslator touches;
    TouchTranslatorTest() { touches.SetView(800, 600, 1, 1); }

    // What the game sees in the next frame.
    Events Frame() {
        runtime.Step();
        return Input::pointerEvents();
    }
};

TEST_F(TouchTranslatorTest, TwoFingersHoldTwoPlacesAtOnce) {
    EXPECT_EQ(touches.Handle(kA, TouchPhase::Begin, 100, 500), 0);
    EXPECT_EQ(touches.Handle(kB, TouchPhase::Begin, 700, 550), 1);
    EXPECT_EQ(Frame(),
              (Events{{PointerPhase::Down, 0, {100, 100}}, {PointerPhase::Down, 1, {700, 50}}}));
    EXPECT_EQ(Input::touchCount(), 2);

    // Each finger drags on its own; the other stays where it is.
    touches.Handle(kB, TouchPhase::Move, 700, 300);
    touches.Handle(kA, TouchPhase::Move, 120, 480);
    EXPECT_EQ(Frame(),
              (Events{{PointerPhase::Move, 1, {700, 300}}, {PointerPhase::Move, 0, {120, 120}}}));
    EXPECT_TRUE(Input::GetPointer(0) && Input::GetPointer(1));
    EXPECT_EQ(Input::pointerPosition(0), Vector2(120, 120));
    EXPECT_EQ(Input::pointerPosition(1), Vector2(700, 300));

    // Lifting one leaves the other held.
    touches.Handle(kA, TouchPhase::End, 120, 480);
    EXPECT_EQ(Frame(), (Events{{PointerPhase::Up, 0, {120, 120}}}));
    EXPECT_TRUE(Input::GetPointerUp(0));
    EXPECT_TRUE(Input::GetPointer(1));
    EXPECT_FALSE(Input::GetPointer(Input::kMouse));  // the mouse is never involved
    EXPECT_EQ(touches.activeCount(), 1);
}

TEST_F(TouchTranslatorTest, ALiftedFingersNumberGoesToTheNextFinger) {
    touches.Handle(kA, TouchPhase::Begin, 10, 10);
    touches.Handle(kB, TouchPhase::Begin, 20, 20);
    touches.Handle(kA, TouchPhase::End, 10, 10);
    EXPECT_EQ(touches.Handle(kC, TouchPhase::Begin, 30, 30), 0);  // the lowest free number
    EXPECT_EQ(touches.Handle(kB, TouchPhase::Move, 25, 25), 1);   // B keeps its own
    // The system may reuse an id once its touch is over: it is a new finger then.
    touches.Handle(kB, TouchPhase::End, 25, 25);
    touches.Handle(kC, TouchPhase::End, 30, 30);
    EXPECT_EQ(touches.Handle(kB, TouchPhase::Begin, 40, 40), 0);
    EXPECT_EQ(Frame().size(), 8u);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(TouchTranslatorTest, LosingFocusCancelsEveryFingerAndTheirLateEventsAreDropped) {
    touches.Handle(kA, TouchPhase::Begin, 100, 100);
    touches.Handle(kB, TouchPhase::Begin, 200, 100);
    touches.Handle(kB, TouchPhase::Move, 210, 110);
    Frame();
    touches.CancelAll();
    EXPECT_EQ(Frame(), (Events{{PointerPhase::Cancel, 0, {100, 500}},
                               {PointerPhase::Cancel, 1, {210, 490}}}));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(touches.activeCount(), 0);

    // What the system still sends for those touches belongs to nobody now.
    EXPECT_EQ(touches.Handle(kA, TouchPhase::Move, 150, 150), -1);
    EXPECT_EQ(touches.Handle(kB, TouchPhase::End, 210, 110), -1);
    EXPECT_EQ(touches.Handle(kC, TouchPhase::Move, 1, 1), -1);  // never began
    EXPECT_TRUE(Frame().empty());
    touches.CancelAll();  // nothing down: nothing to say
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchTranslatorTest, FingersBeyondTheLimitAreIgnoredUntilTheyLift) {
    for (int i = 0; i < Input::kMaxTouches; ++i)
        ASSERT_EQ(touches.Handle(100 + i, TouchPhase::Begin, 10.0 * i, 10), i);
    const std::uint64_t extra = 999;
    EXPECT_EQ(touches.Handle(extra, TouchPhase::Begin, 400, 300), -1);
    EXPECT_EQ(touches.Handle(extra, TouchPhase::Move, 410, 300), -1);
    EXPECT_EQ(Frame().size(), std::size_t(Input::kMaxTouches));
    EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);

    // Once a finger lifts there is room again, but the extra finger stays ignored: its
    // press was never seen, so the game gets no release or drag without a press either.
    touches.Handle(103, TouchPhase::End, 30, 10);
    EXPECT_EQ(touches.Handle(extra, TouchPhase::End, 410, 300), -1);
    EXPECT_EQ(touches.Handle(kA, TouchPhase::Begin, 500, 300), 3);
    EXPECT_EQ(Frame(),
              (Events{{PointerPhase::Up, 3, {30, 590}}, {PointerPhase::Down, 3, {500, 300}}}));
}

TEST_F(TouchTranslatorTest, AFingerLiftedOutsideTheWindowIsCancelledNotReleased) {
    struct Case {
        double x, y;
        PointerPhase phase;
    };
    const Case cases[] = {
        {0, 0, PointerPhase::Up},          {799.5, 599.5, PointerPhase::Up},
        {-1, 300, PointerPhase::Cancel},   {800, 300, PointerPhase::Cancel},
        {400, -0.5, PointerPhase::Cancel}, {400, 600, PointerPhase::Cancel},
        {-20, -20, PointerPhase::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lifted at " << c.x << "," << c.y);
        touches.Handle(kA, TouchPhase::Begin, 400, 300);
        touches.Handle(kA, TouchPhase::Move, c.x, c.y);
        touches.Handle(kA, TouchPhase::End, c.x, c.y);
        const Events events = Frame();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[2].phase, c.phase);
        EXPECT_EQ(events[2].position, touches.ToPixels(c.x, c.y));
        EXPECT_FALSE(Input::GetPointer(0));
    }
}

TEST_F(TouchTranslatorTest, ABeginForAFingerStillDownCancelsTheOldTouchFirst) {
    touches.Handle(kA, TouchPhase::Begin, 100, 100);
    touches.Handle(kA, TouchPhase::Move, 110, 100);
    // Its end got lost (the server restarted the sequence): no click for the old one.
    EXPECT_EQ(touches.Handle(kA, TouchPhase::Begin, 300, 300), 0);
    EXPECT_EQ(Frame(), (Events{{PointerPhase::Down, 0, {100, 500}},
                               {PointerPhase::Move, 0, {110, 500}},
                               {PointerPhase::Cancel, 0, {110, 500}},
                               {PointerPhase::Down, 0, {300, 300}}}));
    EXPECT_EQ(touches.activeCount(), 1);
}

TEST_F(TouchTranslatorTest, AnExplicitCancelEndsOneFingerWithoutAClick) {
    touches.Handle(kA, TouchPhase::Begin, 100, 100);
    touches.Handle(kB, TouchPhase::Begin, 200, 100);
    EXPECT_EQ(touches.Handle(kA, TouchPhase::Cancel, 105, 100), 0);
    EXPECT_EQ(Frame().back(), (PointerEvent{PointerPhase::Cancel, 0, {105, 500}}));
    EXPECT_FALSE(touches.active(0));
    EXPECT_TRUE(touches.active(1));
    EXPECT_FALSE(touches.active(-1) || touches.active(Input::kMaxTouches));
}

TEST(TouchTranslatorView, WindowCoordinatesBecomeFramebufferPixelsFromTheBottomLeft) {
    struct Case {
        const char* what;
        double width, height, scaleX, scaleY;
        double x, y;
        Vector2 pixels;
    };
    const Case cases[] = {
        {"top-left corner", 800, 600, 1, 1, 0, 0, {0, 600}},
        {"bottom-left corner", 800, 600, 1, 1, 0, 600, {0, 0}},
        {"middle", 800, 600, 1, 1, 400, 150, {400, 450}},
        {"high-DPI screen", 640, 360, 2, 2, 100, 60, {200, 600}},
        {"fractional scale", 1000, 500, 1.5, 1.5, 10, 100, {15, 600}},
        {"uneven scale", 400, 300, 2, 3, 100, 100, {200, 600}},
        {"no scale given", 400, 300, 0, -1, 100, 100, {100, 200}},
        {"outside the window", 400, 300, 2, 2, -10, 310, {-20, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchTranslator t;
        t.SetView(c.width, c.height, c.scaleX, c.scaleY);
        const Vector2 p = t.ToPixels(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.pixels.x);
        EXPECT_FLOAT_EQ(p.y, c.pixels.y);
    }
}

TEST_F(TouchTranslatorTest, AMousePressRightUnderAFingerIsTakenForItsCopy) {
    touches.SetView(800, 600, 2, 2);
    touches.Handle(kA, TouchPhase::Begin, 100, 100);  // at 200,1000 in pixels
    touches.Handle(kA, TouchPhase::Move, 150, 100);   // now at 300,1000
    EXPECT_TRUE(touches.FingerNear({300, 1000}, 2));
    EXPECT_TRUE(touches.FingerNear({301, 1001}, 2));
    EXPECT_FALSE(touches.FingerNear({200, 1000}, 2));  // where it was
    EXPECT_FALSE(touches.FingerNear({304, 1000}, 2));

    // The copy's press and the release after it, wherever that comes, are the finger's.
    EXPECT_TRUE(touches.IsCopyOfFinger(true, {300, 1000}));
    EXPECT_TRUE(touches.IsCopyOfFinger(false, {500, 500}));
    // A real click elsewhere while the finger stays down is the mouse's, press and release.
    EXPECT_FALSE(touches.IsCopyOfFinger(true, {50, 50}));
    EXPECT_FALSE(touches.IsCopyOfFinger(false, {300, 1000}));
    // A copied press whose release never comes (focus lost) does not eat a later release.
    EXPECT_TRUE(touches.IsCopyOfFinger(true, {300, 1000}));
    touches.CancelAll();
    EXPECT_FALSE(touches.FingerNear({300, 1000}, 2));  // cancelled
    EXPECT_FALSE(touches.IsCopyOfFinger(false, {300, 1000}));
    // With no finger down every press is the mouse's.
    EXPECT_FALSE(touches.IsCopyOfFinger(true, {300, 1000}));
}

}  // namespace
