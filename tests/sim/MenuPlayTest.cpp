#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/CabControls.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "menu/MenuController.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "sim/SimulatedPlayer.h"
#include "sim/Simulator.h"
#include "tests/menu/MenuTestKit.h"
#include "tests/rules/FreshRun.h"
#include "tests/sim/RideSim.h"
#include "track/DefaultDataDir.h"

using namespace metro;
using metro::testing::FindUnder;

namespace {

// The game's events of the session: each type, and the stations of the stops.
class Events : public eng::TelemetrySink {
public:
    void Write(std::string_view type, std::span<const eng::TelemetryField> fields) override {
        types.emplace_back(type);
        if (type != "stop") return;
        for (const eng::TelemetryField& f : fields)
            if (const auto* name = std::get_if<std::string_view>(&f.value);
                f.key == "station" && name)
                stops.emplace_back(*name);
    }
    int Count(std::string_view type) const {
        return int(std::count(types.begin(), types.end(), type));
    }
    std::vector<std::string> types;
    std::vector<std::string> stops;
};

// The game started at the menu with two lines open and the introduction still to come (the
// shortest line, line 2, stands in for the free ride: line 1 takes a minute under the
// sanitizers), played by a simulated player whose hands are the pointer or the keyboard: the
// menu's buttons are pressed through them like the ride's.
struct FromTheMenu : ::testing::TestWithParam<SimInput> {
    eng::Runtime runtime;
    Events events;
    eng::LogCapture log;
    std::unique_ptr<SimulatedPlayer> player;

    FromTheMenu() {
        metro::testing::FreshRun(
            {{"gold", 100}, {"line", 2}, {"first time", 1}, {"privacy consent", 2}});
        MenuController::first_time_in_menu = true;
        MenuController::load_upgrade = false;
        DataError error;
        if (!content::GameData::Loaded() && !content::GameData::Load(DefaultDataDir(), error))
            ADD_FAILURE() << error.ToString();
        content::RegisterScenes();
        eng::Telemetry::SetSink(&events);
    }
    ~FromTheMenu() override {
        player.reset();
        eng::Telemetry::SetSink(nullptr);
        StaticData::Reset();
        MenuController::first_time_in_menu = true;
    }

    // A fresh player for the next ride: the autopilot with doors for a free ride.
    void Sit(bool freeRide) {
        SimOptions o;
        o.line = freeRide ? 2 : 0;
        o.input = GetParam();
        player.reset();
        player = std::make_unique<SimulatedPlayer>(
            std::make_unique<Autopilot>(Simulator::AutopilotSettings(o)),
            Simulator::MakeHands(o.input));
    }
    static std::string Scene() { return eng::SceneManager::GetActiveScene().name(); }
    static bool Shown(const char* parent, const char* name) {
        const eng::GameObject* g = FindUnder(parent, name);
        return g && g->activeInHierarchy();
    }
    // Rides until the screen `name` of the ride shows, at most `frames`.
    bool RideUntil(const char* name, int frames) {
        const eng::Ref<eng::GameObject> screen(FindUnder("Cab", name));
        if (!screen) return false;
        return StepUntil([&] { return screen && screen->activeInHierarchy(); }, frames);
    }
    // Frames until `done`, at most `frames`.
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) runtime.Step();
        return done();
    }
    // Presses the button `name` on `parent` through the player's hands, until `done`.
    bool Press(const char* parent, const char* name, const std::function<bool()>& done) {
        eng::GameObject* g = FindUnder(parent, name);
        eng::Button* b = g ? g->GetComponent<eng::Button>() : nullptr;
        if (!b) {
            ADD_FAILURE() << "no button " << name << " on " << parent;
            return false;
        }
        if (!player->hands().Press(content::CabControls::Find(), b)) {
            ADD_FAILURE() << name << " on " << parent << " can't be pressed";
            return false;
        }
        return StepUntil(done, 300);
    }
    static MainController* Ride() { return MainController::Instance.get(); }
};

}  // namespace

TEST_P(FromTheMenu, MissionOneAndAFreeRideArePlayedToTheirEndsAndBackToTheMenu) {
    Sit(false);
    eng::SceneManager::LoadSceneImmediate("Menu");
    runtime.Step();
    ASSERT_TRUE(Shown("Menu", "Start"));
    ASSERT_TRUE(Press("Start", "Play", [] { return Shown("Menu", "Mode"); }));
    ASSERT_TRUE(Press("Mode", "Missions", [] { return Shown("Menu", "Level"); }));
    ASSERT_TRUE(Press("Level", "Level1", [] { return Scene() == "Game" && Ride(); }));
    EXPECT_EQ(StaticData::CurrentLevel, 1);

    // The tutorial is tapped through and the mission ridden to its win screen.
    ASSERT_TRUE(RideUntil("WinScreen", 20000))
        << "mission 1 not won; events: " << events.types.size();
    EXPECT_EQ(events.Count("win"), 1);
    EXPECT_EQ(events.stops.size(), 2u) << "the start and the finish";
    EXPECT_EQ(StaticData::LastLevel, 2);
    ASSERT_TRUE(Press("WinScreen", "Menu", [] { return Scene() == "Menu"; }));
    runtime.Step();
    EXPECT_TRUE(Shown("Menu", "Level")) << "back at the missions";

    // Back to the choice of ride, and the free ride on line 2 to its last station.
    Sit(true);
    events.stops.clear();
    ASSERT_TRUE(Press("Level", "Back", [] { return Shown("Menu", "Mode"); }));
    ASSERT_TRUE(Press("Mode", "FreeRide", [] { return Shown("Menu", "Line"); }));
    ASSERT_TRUE(Press("Page1", "Line2", [] { return Scene() == "Game" && Ride(); }));
    EXPECT_EQ(StaticData::CurrentLevel, 0);
    ASSERT_TRUE(RideUntil("NewLineScreen", 200000)) << "line 2 not driven to its end";
    EXPECT_EQ(events.Count("new_line"), 1);
    EXPECT_EQ(events.stops.size(), content::GameData::Catalogue()->Lines[1].stations.size())
        << "a stop at every station of the line";
    EXPECT_EQ(events.Count("lose"), 0);
    EXPECT_EQ(StaticData::LastLine, 3);
    ASSERT_TRUE(Press("NewLineScreen", "Menu", [] { return Scene() == "Menu"; }));
    runtime.Step();
    EXPECT_TRUE(Shown("Menu", "Line")) << "back at the lines";

    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << [&] {
        for (const auto& e : log.entries())
            if (e.level == eng::LogLevel::Warning) return e.text;
        return std::string();
    }();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FromTheMenu, ::testing::Values(SimInput::Pointer, SimInput::Keys),
                         [](const ::testing::TestParamInfo<SimInput>& info) {
                             return std::string(InputName(info.param));
                         });
