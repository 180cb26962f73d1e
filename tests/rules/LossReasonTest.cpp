/*
 * Plays whole simulated rides and reads the texts a player would see: the reason on the loss
 * screen, the stopped countdown and the live top-speed goal. Each ride gets its SimOptions and a
 * callback which GameRide runs during the ride. The callback looks the widgets up in the scene and
 * copies their texts into locals, and the checks follow once GameRide has returned.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/game/GameEvents.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;

namespace {

std::string TextOf(std::string_view name) {
    // Shown or not, under the loaded scene's cab.
    MainController* mc = MainController::Instance.get();
    // Anything missing on the way gives an empty string, so a lost label shows up as a failed
    // comparison rather than a crash.
    if (!mc || !mc->lose_screen) return "";
    eng::Transform* t = mc->lose_screen->transform().Find(name);
    const eng::Text* text = t ? t->gameObject().GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : "";
}

std::string TimerText() {
    eng::GameObject* g = eng::GameObject::Find("Timer");
    eng::Transform* t = g ? g->transform().Find("Time") : nullptr;
    const eng::Text* text = t ? t->gameObject().GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : "";
}

}  // namespace

// The loss screen says why, under the ride's own loss text; a countdown that ran out
// stands at 0 : 00.
TEST(LossReason, TheLossScreenSaysWhy) {
    // Designated initializers must follow this member order, and what a case leaves out takes the
    // default. lose_text and reason have no default and are compared as strings, so a case has to
    // give both. An empty timer means the countdown is not checked.
    struct Case {
        const char* name;
        int level = 0, line = 0;
        bool skip_stops = false;
        double cruise = 0;
        int gold = 100;
        const char* lose_text;
        const char* reason;
        const char* timer = "";
    };
    const Case cases[] = {
        {.name = "finish passed",
         .level = 2,
         .skip_stops = true,
         .lose_text = "MISSION FAILED",
         .reason = "You did not stop at the finish, Gare de l'Est"},
        {.name = "station passed",
         .level = 6,
         .skip_stops = true,
         .lose_text = "MISSION FAILED",
         .reason = "You did not stop at Jacques Bonsergent"},
        {.name = "too slow",
         .level = 3,
         .cruise = 40,
         .lose_text = "MISSION FAILED",
         .reason = "You never reached 70 km/h on the way"},
        {.name = "time up",
         .level = 5,
         .cruise = 10,
         .lose_text = "MISSION FAILED",
         .reason = "Time is up: the finish was not reached in time",
         .timer = "0 : 00"},
        {.name = "coins",
         .line = 1,
         .skip_stops = true,
         .gold = 150,
         .lose_text = "OUT OF COINS",
         .reason = "Penalties took your last coins"},
    };
    for (const Case& c : cases) {
        SimOptions o;
        o.level = c.level;
        o.line = c.line;
        o.skipStops = c.skip_stops;
        // Left alone at 0, so that the simulation keeps its own cruising speed.
        if (c.cruise > 0) o.cruiseKmh = c.cruise;
        o.prefs = {{"gold", c.gold}, {"first time", 0}, {"level", 10}};
        // Declared inside the loop: a ride whose loss screen never shows leaves them empty and
        // fails its own case, instead of passing on the texts of the case before.
        std::string lose_text, reason, timer;
        const auto run = GameRide(o, {}, [&] {
            MainController* mc = MainController::Instance.get();
            // The screen object can exist long before the loss, so being active is the signal to
            // read it. Returning true goes on waiting, false says the texts are in.
            if (!mc || !mc->lose_screen || !mc->lose_screen->activeSelf()) return true;
            lose_text = TextOf("LoseText");
            reason = TextOf("LoseReason");
            timer = TimerText();
            return false;
        });
        EXPECT_EQ(run.outcome.result, "lose") << c.name;
        EXPECT_EQ(lose_text, c.lose_text) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        if (*c.timer) {
            EXPECT_EQ(timer, c.timer) << c.name;
        }
    }
}

// Mission 3's top-speed goal shows live until it is met, then says so and goes; a mission
// without that goal never shows it.
TEST(SpeedGoal, ShowsTheTopSpeedGoalLiveUntilMet) {
    for (int level : {3, 1}) {
        SimOptions o;
        o.level = level;
        o.prefs = {{"first time", 0}, {"level", 10}};
        std::vector<std::string> said;
        int hidden_after_met = 0;
        GameRide(o, {}, [&] {
            eng::GameObject* g = eng::GameObject::Find("SpeedGoal");
            if (!g) {
                // Counts only frames after the goal was reported as reached, so the time before
                // the widget first appears does not pass for hiding it.
                if (!said.empty() && said.back().find("REACHED") != std::string::npos)
                    ++hidden_after_met;
                return true;
            }
            const eng::Text* t =
                g->transform().Find("Goal")->gameObject().GetComponent<eng::Text>();
            // Stores a text only when it differs from the last one, which leaves the sequence of
            // changes rather than one entry per frame.
            if (said.empty() || said.back() != t->text()) said.push_back(t->text());
            return true;
        });
        if (level == 1) {
            // The message is evaluated only on failure, when the list has an entry, so front() is
            // not called on an empty vector.
            EXPECT_TRUE(said.empty()) << said.front();
            continue;
        }
        // Stops the test here if too little was shown, since the lines below index from the end.
        ASSERT_GE(said.size(), 3u);
        EXPECT_EQ(said.front(), "TOP SPEED 0 / 70 km/h");
        EXPECT_EQ(said[said.size() - 2], "TOP SPEED 69 / 70 km/h");
        EXPECT_EQ(said.back(), "TOP SPEED 70 km/h REACHED");
        EXPECT_GT(hidden_after_met, 0) << "it goes once met";
    }
}
