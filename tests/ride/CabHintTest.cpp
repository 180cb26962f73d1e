#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "audio/UiSounds.h"
#include "content/scenes/CabControls.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;

namespace {

// An empty string stands for no hint, so the checks need no null test. A shown CabHint must have a
// Text child.
std::string HintShown() {
    eng::GameObject* g = eng::GameObject::Find("CabHint");  // found only while shown
    if (!g) return "";
    return g->transform().Find("Text")->gameObject().GetComponent<eng::Text>()->text();
}

}  // namespace

// A control the ride does not act on says why on screen, with the refusal sound.
TEST(CabHint, IgnoredControlsExplainThemselves) {
    using Pick = std::function<eng::Button*(content::CabControls&)>;
    struct Case {
        const char* name;
        // Passed on as stopOffset; 12 brings the train to rest at a station without
        // stop_on_station being set.
        double stop_offset;
        // When to press: the ride's state that makes the press one the ride refuses.
        std::function<bool(const MainController&)> when;
        Pick control;
        const char* says;
    };
    const Case cases[] = {
        {"doors in the tunnel", 0,
         [](const MainController& mc) {
             return mc.move_speed > 10 && mc.node && mc.node->type == NodeType::Tunnel;
         },
         [](content::CabControls& c) { return c.doors.get(); },
         "THE DOORS OPEN ONLY AT A STATION STOP"},
        {"direction while moving", 0, [](const MainController& mc) { return mc.move_speed > 10; },
         [](content::CabControls& c) { return c.direction.get(); },
         "STOP THE TRAIN TO CHANGE DIRECTION"},
        {"doors short of the zone", 12,
         [](const MainController& mc) {
             return mc.station_now && std::fabs(mc.move_speed) < 0.05f && !mc.stop_on_station;
         },
         [](content::CabControls& c) { return c.doors.get(); },
         "STOP IN THE STOP ZONE TO OPEN THE DOORS"},
    };
    for (const Case& c : cases) {
        SimOptions o;
        o.line = 1;
        o.stopOffset = c.stop_offset;
        o.prefs = {{"gold", 1000}, {"first time", 0}};
        bool pressed = false, before = true;
        std::string said;
        bool refused_sound = false;
        GameRide(o, {}, [&] {
            MainController* mc = MainController::Instance.get();
            content::CabControls* cab = content::CabControls::Find();
            if (!mc || !cab || mc->pause) return true;
            if (!pressed) {
                if (!c.when(*mc)) return true;
                // Read before the press, since the press itself may bring up the hint.
                before = HintShown().empty();
                pressed = content::CabControls::Press(c.control(*cab));
                return true;
            }
            said = HintShown();
            const UiSounds* board = UiSounds::Instance.get();
            // With no sound board this stays false and the case fails.
            refused_sound = board &&
                            board->sources[std::size_t(UiSounds::Cue::Refused)]->isPlaying();
            return false;
        });
        // Fails when the ride ended without the awaited state ever coming up.
        ASSERT_TRUE(pressed) << c.name;
        EXPECT_TRUE(before) << c.name << ": no hint before the press";
        EXPECT_EQ(said, c.says) << c.name;
        EXPECT_TRUE(refused_sound) << c.name;
    }
}
