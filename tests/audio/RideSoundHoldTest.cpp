/*
 * Plays whole simulated rides through GameRide and looks, from its per-frame callback, at which
 * sources under the "Sounds" object are playing. The callback returns true to let the ride go on
 * and false to end it. The tests only record names and counts while the ride runs and compare them
 * once GameRide has returned. An empty string stands for silence, so most of the checks for
 * silence are paired with one that shows the ride got far enough for them to mean something.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "ride/RideHooks.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;

namespace {

// The ride's sounds, as the Game scene makes them.
std::vector<eng::AudioSource*> RideSounds() {
    // Looked up afresh on each call, so no source pointer is kept from one frame to the next.
    // Without a "Sounds" object the list is empty, which reads as silence.
    std::vector<eng::AudioSource*> out;
    if (eng::GameObject* sounds = eng::GameObject::Find("Sounds"))
        for (int i = 0; i < sounds->transform().childCount(); ++i)
            if (auto* s =
                    sounds->transform().GetChild(i).gameObject().GetComponent<eng::AudioSource>())
                out.push_back(s);
    return out;
}

// Names come in child order, each with a space after it, so two results are equal only when the
// same sources play.
std::string Playing() {
    std::string names;
    for (eng::AudioSource* s : RideSounds())
        if (s->isPlaying()) names += s->gameObject().name() + " ";
    return names;
}

// The first source with the name decides; a name that is not there counts as not playing.
bool IsPlaying(const char* name) {
    for (eng::AudioSource* s : RideSounds())
        if (s->gameObject().name() == name) return s->isPlaying();
    return false;
}

}  // namespace

SimOptions FreeRide() {
    SimOptions o;
    o.line = 1;
    o.prefs = {{"gold", 100000}, {"first time", 0}};
    return o;
}

// The pause screen holds every ride sound where it is, and resuming gives them back.
TEST(RideSoundHold, PauseSilencesTheRideAndResumeBringsItBack) {
    // Counts only frames on which the controller exists, since the callback returns before the
    // increment otherwise.
    long long frame = 0;
    std::string before, under_pause, after;
    GameRide(FreeRide(), {}, [&] {
        MainController* mc = MainController::Instance.get();
        if (!mc) return true;
        ++frame;
        if (frame == 900) {
            // Taken before Pause() in the same callback, while the ride is still sounding.
            before = Playing();
            mc->Pause();
        } else if (frame > 900 && frame < 1000) {
            // Keeps the first non-empty answer from frames 901 to 999, so a sound heard on just
            // one of them still fails the test.
            if (under_pause.empty()) under_pause = Playing();
        } else if (frame == 1000) {
            mc->Resume();
        } else if (frame == 1001) {
            after = Playing();
            return false;
        }
        return true;
    });
    ASSERT_EQ(frame, 1001) << "the ride ended early";
    // Without these two checks a ride that was silent all along would pass the comparisons below.
    EXPECT_NE(before.find("Running"), std::string::npos) << before;
    EXPECT_NE(before.find("Tunnel"), std::string::npos) << before;
    EXPECT_EQ(under_pause, "") << "plays on under the pause screen";
    EXPECT_EQ(after, before) << "resuming gives back what was playing";
}

// A full-screen ad holds the ride: its sounds pause under the ad and come back after it.
TEST(RideSoundHold, AnAdSilencesTheRideWhileItShows) {
    // Static so that the hook's lambda can read it without a capture; it is set again below
    // because a static keeps its value when the test is repeated in one process.
    static bool ad_showing = false;
    ad_showing = false;
    RideHooks::full_screen_ad_showing = [] { return ad_showing; };
    long long frame = 0;
    std::string before, under_ad, after;
    GameRide(FreeRide(), {}, [&] {
        if (!MainController::Instance) return true;
        ++frame;
        if (frame == 900) {
            before = Playing();
            ad_showing = true;
        } else if (frame == 960) {
            under_ad = Playing();
            ad_showing = false;
        } else if (frame == 965) {
            after = Playing();
            return false;
        }
        return true;
    });
    // The hook is shared by all rides in the process, so it is cleared before the ASSERT, which
    // can leave the test early.
    RideHooks::full_screen_ad_showing = nullptr;
    ASSERT_EQ(frame, 965) << "the ride ended early";
    EXPECT_NE(before.find("Running"), std::string::npos) << before;
    EXPECT_EQ(under_ad, "") << "plays on under the ad";
    EXPECT_EQ(after, before);
}

// Once the result is on screen, no ride sound plays (the running drone under the win
// dialog); a loss the same.
TEST(RideSoundHold, NothingOfTheRidePlaysUnderAResultScreen) {
    struct Case {
        const char* name;
        int level;
        bool skip_stops;  // driving through the finish loses mission 2
    } const cases[] = {{"win", 1, false}, {"lose", 2, true}};
    for (const Case& c : cases) {
        SimOptions o;
        o.level = c.level;
        o.skipStops = c.skip_stops;
        o.prefs = {{"first time", 0}, {"level", 10}};
        int result_frames = 0;
        std::string heard;
        const auto run = GameRide(o, {}, [&] {
            MainController* mc = MainController::Instance.get();
            if (!mc || !mc->ResultShown()) return true;
            // As in the pause test, one sounding frame out of the 30 is enough to be kept.
            if (heard.empty()) heard = Playing();
            return ++result_frames < 30;
        });
        // The case's name doubles as the expected result.
        EXPECT_EQ(run.outcome.result, c.name) << c.name;
        // An empty `heard` proves nothing if the result screen never came.
        EXPECT_GT(result_frames, 0) << c.name;
        EXPECT_EQ(heard, "") << c.name;
    }
}

// The station's ambience belongs to the station: a train that drives through without
// stopping leaves it behind at the exit.
TEST(RideSoundHold, StationAmbiencePlaysOnlyInStations) {
    SimOptions o = FreeRide();
    o.skipStops = true;
    o.maxSeconds = 400;
    int in_tunnel = 0, in_station = 0;
    GameRide(o, {}, [&] {
        MainController* mc = MainController::Instance.get();
        // Frames without a node, or with the ambience silent, count for neither side.
        if (!mc || !mc->node || !IsPlaying("Station")) return true;
        (mc->node->type == NodeType::Station ? in_station : in_tunnel)++;
        return true;
    });
    // Guards the next check, which would also hold if the ambience never played.
    EXPECT_GT(in_station, 0) << "the ambience plays in stations";
    EXPECT_EQ(in_tunnel, 0) << "frames of station ambience out in the tunnel";
}
