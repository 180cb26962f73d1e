// The desktop window on a real X server (CI runs these under Xvfb; without a display they
// skip): reading the window's touches must leave the mouse working, and asking the screen
// never to sleep must hold off the server's screen saver only while it is asked and only
// for a shown window. The saver tests shorten the server's saver timeout for a few seconds
// and put it back afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/backends/glfw/X11Extras.h"
#include "engine/backends/glfw/testing/X11TestDisplay.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/scene/Runtime.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;

constexpr int kW = 320, kH = 180;

class GlfwWindowGlContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlfwWindow::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        x_ = X11TestDisplay::Open();
        if (!x_) GTEST_SKIP() << "not an X display with XTEST and MIT-SCREEN-SAVER";
    }
    void TearDown() override { Application::SetSleepTimeout(Application::SystemSetting); }

    std::unique_ptr<GlfwWindow> OpenWindow(bool visible) {
        WindowSettings s;
        s.width = kW;
        s.height = kH;
        s.visible = visible;
        s.resizable = false;
        s.swapInterval = 0;
        std::string error;
        auto window = GlfwWindow::Open(s, error);
        EXPECT_TRUE(window) << error;
        return window;
    }

    // Runs frames until `done` holds or `seconds` pass; whether it held.
    template <class Done>
    bool RunUntil(GlfwWindow& window, double seconds, Done done) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            window.PollEvents();
            runtime.Step();
            for (const PointerEvent& e : Input::pointerEvents()) seen.push_back(e);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool Saw(PointerPhase phase) const {
        for (const PointerEvent& e : seen)
            if (e.id == Input::kMouse && e.phase == phase) return true;
        return false;
    }

    Runtime runtime;
    std::unique_ptr<X11TestDisplay> x_;
    std::vector<PointerEvent> seen;
};

TEST_F(GlfwWindowGlContextTest, TouchSelectionKeepsMouse) {
    LogCapture log;
    auto window = OpenWindow(true);
    ASSERT_TRUE(window);
    // Xvfb speaks XInput 2.4: the window's touches are ours, and nothing was logged about it.
    EXPECT_TRUE(window->touchAvailable());
    EXPECT_FALSE(log.Contains("touch input is off"));
    EXPECT_FALSE(x_->CanSelectTouches(*window)) << "the window's touches are not taken";

    x_->MovePointer(*window, 40, 30);
    ASSERT_TRUE(RunUntil(*window, 2.0, [&] { return Input::mousePosition() == Vector2(40, 150); }))
        << "the pointer's motion never arrived";
    x_->PressButton(true);
    ASSERT_TRUE(RunUntil(*window, 2.0, [&] { return Input::GetMouseButton(0); }));
    x_->MovePointer(*window, 60, 50);
    x_->PressButton(false);
    ASSERT_TRUE(RunUntil(*window, 2.0, [&] { return Saw(PointerPhase::Up); }));

    // One press and one release of the mouse, where the pointer was; no finger appeared.
    int downs = 0, ups = 0;
    for (const PointerEvent& e : seen) {
        EXPECT_EQ(e.id, Input::kMouse);
        if (e.phase == PointerPhase::Down) {
            ++downs;
            EXPECT_EQ(e.position, Vector2(40, 150));
        }
        if (e.phase == PointerPhase::Up) {
            ++ups;
            EXPECT_EQ(e.position, Vector2(60, 130));
        }
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(GlfwWindowGlContextTest, TouchesTakenByAnotherClientLeaveTheMouseAndSayWhy) {
    auto window = OpenWindow(true);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->touchAvailable());
    // A second reader of the same window is refused by the server: that must be an answer
    // (touch off, one line in the log), not an X error that ends the process.
    LogCapture log;
    auto second = X11Extras::Attach(window->handle());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->touchAvailable());
    EXPECT_EQ(log.Count(LogLevel::Info, "touch input is off"), 1);
    second.reset();
    EXPECT_TRUE(window->touchAvailable());
    EXPECT_FALSE(x_->CanSelectTouches(*window));  // the window still has them
}

TEST_F(GlfwWindowGlContextTest, NeverSleepHoldsOffTheScreenSaverWhileAsked) {
    auto window = OpenWindow(true);
    ASSERT_TRUE(window);
    x_->SetScreenSaverTimeout(1);

    Application::SetSleepTimeout(Application::NeverSleep);
    window->PollEvents();
    EXPECT_TRUE(window->keepingScreenAwake());
    x_->ResetScreenSaver();
    // Well past the saver's second: it never starts.
    EXPECT_FALSE(
        RunUntil(*window, 2.5, [&] { return x_->screenSaver() == X11TestDisplay::Saver::On; }));

    // Back to the system's setting: the saver starts as usual.
    Application::SetSleepTimeout(Application::SystemSetting);
    window->PollEvents();
    EXPECT_FALSE(window->keepingScreenAwake());
    EXPECT_TRUE(
        RunUntil(*window, 4.0, [&] { return x_->screenSaver() == X11TestDisplay::Saver::On; }));

    // Closing the window lets the saver go too, even while the game still asks.
    x_->ResetScreenSaver();
    Application::SetSleepTimeout(Application::NeverSleep);
    window->PollEvents();
    EXPECT_TRUE(window->keepingScreenAwake());
    window.reset();
    x_->ResetScreenSaver();
    const auto until = Clock::now() + std::chrono::seconds(4);
    bool on = false;
    while (!on && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        on = x_->screenSaver() == X11TestDisplay::Saver::On;
    }
    EXPECT_TRUE(on);
}

TEST_F(GlfwWindowGlContextTest, AHiddenWindowNeverKeepsTheScreenAwake) {
    auto window = OpenWindow(false);
    ASSERT_TRUE(window);
    struct Case {
        int timeout;
        bool awake;
    };
    // Only NeverSleep holds the saver off; a number of seconds leaves the system's own timer
    // in charge, like SystemSetting.
    auto shown = OpenWindow(true);
    ASSERT_TRUE(shown);
    for (const Case c :
         {Case{Application::NeverSleep, true}, Case{Application::SystemSetting, false},
          Case{30, false}, Case{Application::NeverSleep, true}, Case{0, false}}) {
        SCOPED_TRACE(c.timeout);
        Application::SetSleepTimeout(c.timeout);
        window->PollEvents();
        shown->PollEvents();
        EXPECT_FALSE(window->keepingScreenAwake());
        EXPECT_EQ(shown->keepingScreenAwake(), c.awake);
    }
}

}  // namespace
