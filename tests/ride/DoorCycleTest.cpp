// The doors button, the doors, the closing sound and the passengers tell the same story
// whatever the player presses when: nobody boards a train that moves off or whose doors
// are shut, and the button shows what the doors do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "stations/PassangerSpot.h"
#include "tests/ride/GameSceneFixture.h"
#include "train/Door.h"

using namespace metro;
using content::CabControls;
using metro::testing::GameSceneFixture;

namespace {

struct Action {
    int frame;
    char what;  // 'D' press the doors button, 'G' drive off
};

struct DoorCase {
    const char* name;
    std::vector<Action> actions;
    bool open_at_end;
    int boardings_after_frame = -1;  // someone still boards after this frame
};

// Where the platform-side doors of every car stand.
struct DoorsState {
    bool shut = true;  // every leaf closed, nothing moving
    bool wide = true;  // every leaf open, nothing moving
    bool moving = false;
};

DoorsState Doors(const MainTrain& train, bool right) {
    DoorsState s;
    train.ForEachDoor(right, [&](const eng::Ref<Door>& ref) {
        const Door& d = *ref;
        const eng::Vector3 at = d.left->localPosition();
        s.moving = s.moving || d.Animating();
        s.shut = s.shut && !d.Animating() &&
                 eng::Vector3::Distance(at, d.left_door_close_position) < 1e-3f;
        s.wide = s.wide && !d.Animating() &&
                 eng::Vector3::Distance(at, d.left_door_open_position) < 1e-3f;
    });
    return s;
}

}  // namespace

TEST_F(GameSceneFixture, DoorsButtonDoorsSoundAndPassengersAgreeInEveryOrderOfPresses) {
    // The doors move for 1.7 s (about 103 frames); a closing waits 1 s (60 frames) for its
    // sound. The train stands at the first station's sign from the start.
    const DoorCase cases[] = {
        {"open, then close", {{0, 'D'}, {240, 'D'}}, false},
        {"a press while they open is ignored", {{0, 'D'}, {30, 'D'}}, true},
        {"reopened within the closing second", {{0, 'D'}, {150, 'D'}, {180, 'D'}}, true, 180},
        {"reopened, then closed for good", {{0, 'D'}, {150, 'D'}, {180, 'D'}, {400, 'D'}}, false},
        {"a press while they close is ignored", {{0, 'D'}, {150, 'D'}, {240, 'D'}}, false},
        {"opened again once shut", {{0, 'D'}, {150, 'D'}, {400, 'D'}}, true},
        {"driven off with the doors open, closed in the tunnel",
         {{0, 'D'}, {120, 'G'}, {900, 'D'}},
         false},
        {"driven off in the closing second", {{0, 'D'}, {150, 'D'}, {170, 'G'}}, false},
    };
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(2, {{"gold", 100}, {"capacity", 9}});  // 19 passengers: some still walk late
        ASSERT_TRUE(mc->stop_on_station);
        const bool right = mc->station_now->platform_at_right;
        eng::Button* doors = Cab().doors.get();
        const eng::AudioSource* closing_sound = mc->snd_controller->doors_close.get();
        ASSERT_NE(closing_sound, nullptr);

        int frame = 0;
        int late_boardings = 0;
        std::vector<std::string> faults;
        auto fault = [&](const std::string& what) {
            if (faults.size() < 5) faults.push_back(what + " at frame " + std::to_string(frame));
        };
        const std::uint64_t listener =
            PassangerSpot::PassangerEntered().AddListener([&](Passenger*) {
                if (!mc->stop_on_station) fault("a passenger boarded a train that moved off");
                if (Doors(*mc->player, right).shut) fault("a passenger boarded through shut doors");
                if (c.boardings_after_frame >= 0 && frame > c.boardings_after_frame)
                    ++late_boardings;
            });
        const int last = c.actions.back().frame + 600;
        std::size_t next = 0;
        for (frame = 0; frame <= last; ++frame) {
            while (next < c.actions.size() && c.actions[next].frame == frame) {
                if (c.actions[next].what == 'D') {
                    CabControls::Press(doors);
                } else {
                    Cab().brake_lever->SetValue(0.0f);
                    Cab().speed_lever->SetValue(0.3f);
                }
                ++next;
            }
            runtime.Step();
            const DoorsState d = Doors(*mc->player, right);
            const bool on = mc->doors_button->IsOn();
            if (on && !d.moving && !d.wide) fault("the button shows open over doors not open");
            if (closing_sound->isPlaying() && on) fault("the closing sound under an open button");
        }
        PassangerSpot::PassangerEntered().RemoveListener(listener);

        // Settled: the button shows what the doors are.
        const DoorsState d = Doors(*mc->player, right);
        EXPECT_EQ(mc->doors_button->IsOn(), c.open_at_end);
        EXPECT_EQ(d.wide, c.open_at_end);
        EXPECT_EQ(d.shut, !c.open_at_end);
        EXPECT_FALSE(closing_sound->isPlaying());
        EXPECT_TRUE(faults.empty()) << faults.front();
        if (c.boardings_after_frame >= 0) {
            EXPECT_GT(late_boardings, 0) << "the passengers set off again";
        }
    }
}
