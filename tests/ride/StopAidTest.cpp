#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "ride/StopAid.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;

namespace {

StopAid* Aid() {
    eng::GameObject* g = eng::GameObject::Find("StopAid");
    return g ? g->GetComponent<StopAid>() : nullptr;
}

std::string Said(const eng::Ref<eng::Text>& t) {
    return t ? t->text() : std::string();
}

bool Shown(const eng::Ref<eng::GameObject>& g) {
    return g && g->activeInHierarchy();
}

SimOptions FirstStop(double stop_offset) {
    SimOptions o;
    o.line = 1;
    o.stopOffset = stop_offset;
    o.prefs = {{"gold", 1000}, {"first time", 0}};
    return o;
}

// What the aid showed on the way into the first station and while standing there.
struct Approach {
    float first_shown_at = -1;  // the distance when it came up
    std::string readout_at_100, readout_standing, verdict_standing;
    StopAid::State standing_state = StopAid::State::Hidden;
    float standing_distance = 0;
    float sign_off_track = 0;  // the largest gap between the rail measure and a straight line
    bool hidden_after_stop = false;
};

Approach Drive(double stop_offset) {
    Approach a;
    int standing_frames = 0;
    bool stopped = false;
    GameRide(FirstStop(stop_offset), {}, [&] {
        MainController* mc = MainController::Instance.get();
        StopAid* aid = Aid();
        if (!mc || !aid) return true;
        const bool shown = aid->state() != StopAid::State::Hidden;
        if (shown && a.first_shown_at < 0) a.first_shown_at = aid->distance();
        if (shown && a.readout_at_100.empty() && aid->distance() <= 100.0f)
            a.readout_at_100 = Said(aid->readout);
        if (stopped) {
            // Pulling away from a stop made: the aid goes.
            if (std::fabs(mc->move_speed) > 1.0f) {
                a.hidden_after_stop = !shown;
                return false;
            }
            return true;
        }
        if (shown && mc->node && mc->node->type == NodeType::Station && mc->station_now) {
            const eng::GameObject* sign = mc->station_now->GetStopSign(!mc->revers).get();
            const float straight = eng::Vector3::Distance(sign->transform().position(),
                                                          mc->player->transform().position());
            a.sign_off_track =
                std::max(a.sign_off_track, std::fabs(std::fabs(aid->distance()) - straight));
        }
        if (shown && std::fabs(mc->move_speed) < 0.05f) {
            // Standing: look once the train has stood for a second (the autopilot creeps on
            // after 2 s when the stop was not counted).
            if (++standing_frames == 60) {
                a.readout_standing = Said(aid->readout);
                a.verdict_standing = Shown(aid->verdict_box) ? Said(aid->verdict) : "";
                a.standing_state = aid->state();
                a.standing_distance = aid->distance();
                if (!mc->stop_on_station) return false;
                stopped = true;
            }
        } else {
            standing_frames = 0;
        }
        return true;
    });
    return a;
}

}  // namespace

// Coming into a station the aid appears 150 m before the sign and counts down along the
// rails; a stop at the sign is in the zone, and the aid leaves with the train.
TEST(StopAid, CountsDownToTheSignAndShowsTheZone) {
    const Approach a = Drive(0.0);
    EXPECT_GT(a.first_shown_at, 140.0f);
    EXPECT_LE(a.first_shown_at, 150.0f);
    EXPECT_EQ(a.readout_at_100, "100 m to stop");
    EXPECT_EQ(a.standing_state, StopAid::State::InZone);
    EXPECT_EQ(a.verdict_standing, "") << "a stop in the zone needs no verdict";
    EXPECT_LT(a.sign_off_track, 0.5f) << "in a straight station the rails run to the sign";
    EXPECT_TRUE(a.hidden_after_stop);
}

// A train standing outside the zone is told which way it is off, by how much.
TEST(StopAid, StandingOutsideTheZoneSaysWhichWay) {
    const struct {
        double offset;
        StopAid::State state;
        const char* readout;
        const char* verdict;
    } cases[] = {
        {12.0, StopAid::State::Close, "12 m to stop", "STOP SHORT \xE2\x80\x94 12 m TO GO"},
        {-8.0, StopAid::State::Past, "8 m past the sign", "PAST THE SIGN"},
    };
    for (const auto& c : cases) {
        const Approach a = Drive(c.offset);
        EXPECT_EQ(a.standing_state, c.state) << c.offset;
        EXPECT_NEAR(a.standing_distance, float(c.offset), 1.0f) << c.offset;
        EXPECT_EQ(a.readout_standing, c.readout) << c.offset;
        EXPECT_EQ(a.verdict_standing, c.verdict) << c.offset;
    }
}
