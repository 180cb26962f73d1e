/*
 * Plays whole simulated rides and checks what the player gets to see of them: the ride's report,
 * the review screen opened from the win screen, and the lever and settings controls. The tests
 * work through GameRide's frame observer, which reaches the live controller and screens through
 * their static instances and returns false once it has seen enough. What the observer finds is
 * carried out in captured locals, since GameRide has already destroyed the simulator when it
 * returns. Records, prefs, settings and the screen size are static state shared by the tests of
 * one process, so a test that changes the screen size or a setting puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "content/scenes/CabControls.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ride/MainController.h"
#include "rules/GameSettings.h"
#include "rules/SettingsScreen.h"
#include "rules/StaticData.h"
#include "rules/game/RideLog.h"
#include "rules/game/RideReviewScreen.h"
#include "tests/sim/RideSim.h"
#include "tests/support/TempDir.h"

using namespace metro;
using metro::testing::GameRide;
using metro::testing::RideRun;

namespace {

// A ride with its report as it stood when the ride ended.
struct ReportedRide {
    RideRun run;
    // Stays default-constructed if no frame of the ride had a RideLog.
    RideReport report;
};

// Copies the log's report in every observed frame, each copy replacing the one before, so the last
// frame's report is what remains. The observer writes r.report while GameRide runs and r.run is
// assigned only after it returns, so the two do not clash.
ReportedRide RideWithReport(SimOptions o) {
    ReportedRide r;
    r.run = GameRide(std::move(o), {}, [&r] {
        if (const RideLog* log = RideLog::Instance.get()) r.report = log->report();
        // The observer does not cut the ride short: it must reach its own win or loss for the
        // report to be complete.
        return true;
    });
    return r;
}

// Two rides given the same save folder share their records; with the default empty name no folder
// is passed on.
SimOptions MissionRun(int level, const std::string& save = {}) {
    SimOptions o;
    o.level = level;
    o.saveDir = save;
    o.prefs = {{"gold", 100}, {"first time", 0}};
    return o;
}

}  // namespace

// The report tells the ride the events told: every stop near its sign, the time, the top
// speed and the end; a won mission keeps its records, and an equal ride later sets none.
TEST(RideReview, AMissionsReportFollowsItsEventsAndKeepsItsRecords) {
    // Declared before both rides so that the folder is still there when the second one reads what
    // the first one saved.
    metro::testing::TempDir save;
    const auto first = RideWithReport(MissionRun(4, save.str()));
    ASSERT_EQ(first.run.outcome.result, "win");
    const RideReport& r = first.report;
    EXPECT_EQ(r.result, RideReport::Result::Win);
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.stop_count, first.run.OfType("stop").size());
    // Without this the loop below would pass on a ride that counted no stop at all.
    ASSERT_GT(r.stop_count, 0u);
    // Offsets are signed, so the absolute value bounds stops short of the sign and past it alike.
    for (std::size_t i = 0; i < r.stop_count; ++i) EXPECT_LT(std::fabs(r.stops[i].offset), 3.0f);
    // Leaves room for a sixtieth of a second and one millisecond more, about 0.0177 s in all.
    EXPECT_NEAR(r.seconds, first.run.outcome.seconds, 1.0 / 60 + 1e-3);
    EXPECT_NEAR(r.top_kmh, first.run.outcome.max_kmh, 0.01);
    EXPECT_EQ(r.time_limit, 240.0f);
    EXPECT_GT(r.distance, 200.0f);
    EXPECT_GT(r.sample_count, 10u);
    EXPECT_TRUE(r.new_time_record);
    EXPECT_TRUE(r.new_stop_record);
    EXPECT_GE(RideReviewScreen::RideStars(r), 1);
    // The array counts from 0, so level 4 is at index 3, while Stars below takes the level number
    // itself. The value is copied now because the second ride works on the same static array.
    const int best = StaticData::record_time[3];
    // Records are whole numbers in the unit Tenths gives, so the report's float seconds go through
    // the same conversion before they are compared.
    EXPECT_EQ(best, StaticData::Tenths(r.seconds));

    // The same ride again, read back from the folder: no record, nothing lost.
    const auto second = RideWithReport(MissionRun(4, save.str()));
    // An equal time and equal stops must not count as better, or each replay would announce a
    // record.
    EXPECT_FALSE(second.report.new_time_record);
    EXPECT_FALSE(second.report.new_stop_record);
    EXPECT_EQ(StaticData::record_time[3], best);
    EXPECT_EQ(StaticData::Stars(4), RideReviewScreen::RideStars(r));
    // The folder goes with the test: nothing may keep it open.
    eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>());
}

// Starts with 300 gold and drives past the stops, so that penalties bring the coins down to 0. The
// report's penalties are then matched one by one, in order, with the penalty events.
TEST(RideReview, AFreeRideLostToPenaltiesListsEachOneAndEachStation) {
    SimOptions o;
    o.line = 1;
    o.prefs = {{"gold", 300}, {"first time", 0}};
    o.skipStops = true;
    o.maxSeconds = 400;
    const auto ride = RideWithReport(o);
    // Also rules out a ride that merely ran into the 400 second limit, which would end without a
    // loss to report.
    ASSERT_EQ(ride.run.outcome.result, "lose");
    const RideReport& r = ride.report;
    EXPECT_EQ(r.result, RideReport::Result::Lose);
    // These are pointers into ride.run.events, so they hold only as long as ride does.
    const auto penalties = ride.run.OfType("penalty");
    // The counts must agree before the loop uses one index for both lists.
    ASSERT_EQ(r.penalty_count, penalties.size());
    ASSERT_GT(r.penalty_count, 0u);
    for (std::size_t i = 0; i < r.penalty_count; ++i) {
        EXPECT_EQ(RideReport::View(r.penalties[i].kind), RideRun::Field(*penalties[i], "kind"));
        EXPECT_GT(r.penalties[i].at, 0.0f);
    }
    // Each comparison adds 0 or 1, which counts the marks of the Station kind.
    std::size_t stations = 0;
    for (std::size_t i = 0; i < r.mark_count; ++i)
        stations += r.marks[i].kind == RideReport::MarkKind::Station;
    // At least, not exactly: the station a ride starts at can have a mark without an arrive event.
    EXPECT_GE(stations, ride.run.OfType("arrive").size());
    EXPECT_EQ(r.coins_end, 0);
    EXPECT_EQ(RideReviewScreen::RideStars(r), 0) << "a free ride earns no stars";
}

// REVIEW on the win screen opens the review in its place, with the ride still held; BACK
// brings the win screen back.
TEST(RideReview, TheWinScreenOpensTheReviewAndGetsItBack) {
    // Set inside the observer and checked after the ride, so a ride that is never won fails on
    // tried instead of passing unnoticed.
    bool tried = false, opened = false, held = false, back = false;
    // Presses the button on the named child and tells whether the press was taken. A child that is
    // not found is passed on as a null button, not dereferenced here.
    auto press = [](eng::Transform& screen, const char* name) {
        eng::Transform* b = screen.Find(name);
        return content::CabControls::Press(b ? b->gameObject().GetComponent<eng::Button>()
                                             : nullptr);
    };
    GameRide(MissionRun(1), {}, [&] {
        MainController* mc = MainController::Instance.get();
        RideReviewScreen* review = RideReviewScreen::Instance.get();
        // Lets the ride run on until the win screen shows; the scene's objects may not exist yet
        // in the first frames.
        if (tried || !mc || !review || !mc->win_screen || !mc->win_screen->activeSelf())
            return true;
        tried = true;
        EXPECT_TRUE(press(mc->win_screen->transform(), "Review"));
        // Both halves matter: the review must be shown and the win screen hidden, not left beneath
        // it.
        opened = review->gameObject().activeSelf() && !mc->win_screen->activeSelf();
        held = mc->pause && mc->HoldShown();
        // The header's parts stand apart, BACK with the gold frame it opens with around it.
        auto rect = [&](const char* name, float grow) {
            // Grows the rectangle by the same amount on all four sides: a 10 by 10 part with grow
            // 6 becomes 22 by 22, starting 6 further left and 6 lower in y.
            eng::Rect r =
                eng::RectTransform::Of(review->transform().Find(name)->gameObject()).screenRect();
            return eng::Rect{r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
        };
        const eng::Rect header[] = {rect("Back", 6),     rect("Title", 0),   rect("Heading", 0),
                                    rect("Stars", 0),    rect("Watch", 6),   rect("Time", 0),
                                    rect("TopSpeed", 0), rect("Accuracy", 0)};
        // Starts j after i, so each of the 28 pairs of the eight parts is compared once and no
        // part with itself.
        for (std::size_t i = 0; i < std::size(header); ++i)
            for (std::size_t j = i + 1; j < std::size(header); ++j) {
                const eng::Rect &a = header[i], &b = header[j];
                // Two rectangles are apart if they are separate on at least one axis. Touching
                // edges pass: one that ends at x 10 and one that starts at x 10 do not overlap.
                EXPECT_TRUE(a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
                            b.yMax() <= a.yMin())
                    << "header parts " << i << " and " << j << " overlap: " << a.x << "," << a.y
                    << " " << a.width << "x" << a.height << " and " << b.x << "," << b.y << " "
                    << b.width << "x" << b.height;
            }
        EXPECT_TRUE(press(review->transform(), "Back"));
        back = !review->gameObject().activeSelf() && mc->win_screen->activeSelf();
        return false;
    });
    EXPECT_TRUE(tried) << "the ride should be won";
    EXPECT_TRUE(opened);
    EXPECT_TRUE(held);
    EXPECT_TRUE(back);
}

// At the desktop's size and on a phone held sideways (the shortest canvas), the review's
// rows stand clear of its chart, and the chart's station names stay inside the plot, clear
// of the km/h figures at its side.
TEST(RideReview, ListsChartAndNamesStandApartAtEverySize) {
    // Each size gets a ride of its own, with the size set before the scene is loaded.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{844, 390}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        eng::Screen::SetSize(w, h);
        bool checked = false;
        GameRide(MissionRun(1), {}, [&] {
            MainController* mc = MainController::Instance.get();
            RideReviewScreen* review = RideReviewScreen::Instance.get();
            if (checked || !mc || !review || !mc->win_screen || !mc->win_screen->activeSelf())
                return true;
            checked = true;
            eng::Transform* button = mc->win_screen->transform().Find("Review");
            EXPECT_TRUE(
                content::CabControls::Press(button->gameObject().GetComponent<eng::Button>()));
            auto rect = [](eng::Transform& t) {
                return eng::RectTransform::Of(t.gameObject()).screenRect();
            };
            // Allows half a unit of overlap for rounding: a rectangle ending at 100.4 is still
            // apart from one starting at 100, as 100.4 is not above 100.5.
            auto apart = [](const eng::Rect& a, const eng::Rect& b) {
                return a.xMax() <= b.xMin() + 0.5f || b.xMax() <= a.xMin() + 0.5f ||
                       a.yMax() <= b.yMin() + 0.5f || b.yMax() <= a.yMin() + 0.5f;
            };
            eng::Transform& chart = *review->transform().Find("Chart");
            const eng::Rect plot = rect(chart);
            std::vector<eng::Rect> names, figures;
            // Many children share one name, so they are gathered by a walk over all of them and
            // not by Find. Inactive ones are left out, since they are not drawn.
            for (int i = 0; i < chart.childCount(); ++i) {
                eng::Transform& c = chart.GetChild(i);
                if (!c.gameObject().activeSelf()) continue;
                if (c.gameObject().name() == "StationName") names.push_back(rect(c));
                if (c.gameObject().name() == "GridKmh") figures.push_back(rect(c));
            }
            // Keeps the checks on names below from passing on an empty list.
            EXPECT_GE(names.size(), 2u) << "the start and the finish";
            // Only the left and right edges are held to the plot; the height of a name is not
            // checked here.
            for (const eng::Rect& n : names) {
                EXPECT_GE(n.xMin(), plot.xMin() - 0.5f);
                EXPECT_LE(n.xMax(), plot.xMax() + 0.5f);
                for (const eng::Rect& f : figures) EXPECT_TRUE(apart(n, f));
            }
            for (const char* list : {"Lists/Stops", "Lists/Penalties"}) {
                eng::Transform& rows = *review->transform().Find(list);
                for (int i = 0; i < rows.childCount(); ++i) {
                    eng::Transform& row = rows.GetChild(i);
                    if (!row.gameObject().activeSelf()) continue;
                    EXPECT_TRUE(apart(rect(row), plot)) << list << " row " << i;
                    // The plot check does not cover this, because a name may reach above or below
                    // the plot.
                    for (const eng::Rect& n : names)
                        EXPECT_TRUE(apart(rect(row), n)) << list << " row " << i;
                }
            }
            return false;
        });
        EXPECT_TRUE(checked) << "the ride should be won";
    }
    // The size is static, so the tests after this one would otherwise run at the phone's size.
    eng::Screen::SetSize(1280, 720);
}

// Swapping the levers moves them (and their captions) across at once, mid-ride, and back.
// The settings open from the pause screen in its place and keep the ride held.
TEST(RideSettings, SwappedLeversAndTheSettingsFromThePauseScreen) {
    bool checked = false;
    GameRide(MissionRun(4), {}, [&] {
        MainController* mc = MainController::Instance.get();
        SettingsScreen* settings = SettingsScreen::Instance.get();
        eng::GameObject* speed = eng::GameObject::Find("SpeedLever");
        eng::GameObject* brake = eng::GameObject::Find("BrakeLever");
        // Waits for a frame in which the screens and both levers exist.
        if (!mc || !settings || !speed || !brake) return true;
        auto* s = speed->GetComponent<eng::RectTransform>();
        auto* b = brake->GetComponent<eng::RectTransform>();
        // Taken before the swap, as the reference for the mirrored position and for the return.
        const eng::Vector2 speed_at = s->anchoredPosition();
        EXPECT_EQ(s->anchorMin().x, 0.0f);
        GameSettings::Set(GameSettings::Setting::SwapLevers, 1);
        // The anchor goes from the left edge (0) to the right edge (1) and the offset changes
        // sign: a lever 40 in from the left stands at -40 from the right.
        EXPECT_EQ(s->anchorMin().x, 1.0f);
        EXPECT_EQ(s->anchoredPosition().x, -speed_at.x);
        EXPECT_EQ(b->anchorMin().x, 0.0f);
        // Checks the way back and also leaves the static setting at 0 for later tests.
        GameSettings::Set(GameSettings::Setting::SwapLevers, 0);
        EXPECT_EQ(s->anchorMin().x, 0.0f);
        EXPECT_EQ(s->anchoredPosition().x, speed_at.x);

        eng::GameObject* pause_screen = nullptr;
        // Entries of hold_screens can be null, so each is tested before its name is read.
        for (const auto& h : mc->hold_screens)
            if (h && h->name() == "PauseScreen") pause_screen = h.get();
        EXPECT_NE(pause_screen, nullptr);
        // EXPECT_NE does not stop the callback, and an ASSERT cannot be used in a lambda that
        // returns bool. Leaving here keeps checked false, so the test fails without touching a
        // null pointer.
        if (!pause_screen) return false;
        // The ride is held first and the screen shown after, so the settings open from a pause
        // screen that is up.
        mc->Pause();
        pause_screen->SetActive(true);
        eng::Transform* open = pause_screen->transform().Find("Settings");
        EXPECT_TRUE(content::CabControls::Press(
            open ? open->gameObject().GetComponent<eng::Button>() : nullptr));
        EXPECT_TRUE(settings->gameObject().activeSelf());
        EXPECT_FALSE(pause_screen->activeSelf());
        EXPECT_TRUE(mc->HoldShown()) << "the ride stays held behind the settings";
        // Must return to the screen the settings were opened from, here the pause screen.
        settings->Back();
        EXPECT_TRUE(pause_screen->activeSelf());
        checked = true;
        return false;
    });
    EXPECT_TRUE(checked);
}
