/*
 * Samples the opacity of the cab's instruments and controls twice in one ride: 40 frames into the
 * stop and 40 frames after it. The wait gives the fades time to finish before they are measured.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ride/MainController.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;

namespace {

// A missing object gives -1, which matches none of the expected values.
float Alpha(const char* name) {
    eng::GameObject* g = eng::GameObject::Find(name);
    return g ? eng::CanvasGroup::EffectOn(*g).alpha : -1.0f;
}

}  // namespace

// During a stop the platform view shows the boarding: the instruments fade back, the
// controls stay; driving off brings the instruments back.
TEST(DashboardFade, InstrumentsStepBackInThePlatformView) {
    SimOptions o;
    o.line = 1;
    o.prefs = {{"gold", 1000}, {"first time", 0}};
    int stop_frames = 0, after_frames = 0;
    float at_stop = -1, doors_at_stop = -1, after = -1;
    GameRide(o, {}, [&] {
        MainController* mc = MainController::Instance.get();
        if (!mc) return true;
        if (mc->stop_on_station && ++stop_frames == 40) {
            at_stop = Alpha("Speedometer");
            doors_at_stop = Alpha("Doors");
        }
        // Counting starts only after 40 stopped frames, so moving frames before the stop do not
        // count.
        if (stop_frames >= 40 && !mc->stop_on_station && ++after_frames == 40) {
            after = Alpha("Speedometer");
            return false;
        }
        return true;
    });
    ASSERT_GE(stop_frames, 40) << "no stop";
    EXPECT_NEAR(at_stop, 0.2f, 1e-4f);
    EXPECT_EQ(doors_at_stop, 1.0f) << "the controls stay";
    EXPECT_EQ(after, 1.0f);
}
