/*
 * Decides how a ride goes: Init settles the mission, the start node and the direction, then the
 * ride controller's reports of frames, nodes and stations drive the rest. Flags such as
 * not_stoped_at_station_yet carry what happened at a station from one report to the next, so a
 * station's enter has to come before its stop and its leave last. Outcomes go through ReportWin
 * and ReportLose, which share ride_over_, and coin changes through AddGold, which can itself lead
 * to a loss. Achievement progress ends in Announce when a level is reached.
 */
#include "rules/game/GameEvents.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/Buzz.h"
#include "rules/StaticData.h"
#include "rules/TextFormat.h"
#include "stations/Station.h"
#include "track/SubwayNode.h"

namespace metro {

namespace {

constexpr std::string_view kCarefulDriver = "Careful Driver";
constexpr std::string_view kOnTarget = "On Target";
constexpr std::string_view kSpeedLover = "Speed Lover";
constexpr std::string_view kStationCollector = "Station Collector";
constexpr std::string_view kMoneyMaker = "Money Maker";

// What the popup says about each achievement.
struct UnlockText {
    std::string_view key;
    std::string_view before;  // the description while a level remains: before n after
    std::string_view after;
    std::string_view top;   // at the top level
    std::string_view name;  // as the popup shows it
    bool next_goal;         // n is the next goal itself, not the gap to it
};

constexpr UnlockText kUnlockTexts[] = {
    {kCarefulDriver, "DRIVE NEXT ", " KM WITHOUT ANY PENALTIES TO UNLOCK NEXT LEVEL",
     "GREAT! NOW YOU ARE OFFICIALY CAREFUL DRIVER!", "CAREFUL DRIVER", false},
    {kSpeedLover, "SPEED UP TO ", " KM/H TO UNLOCK NEXT LEVEL", "GREAT! YOU ARE QUICK AS THE WIND",
     "SPEED LOVER", true},
    {kMoneyMaker, "EARN ", " COINS MORE TO UNLOCK NEXT LEVEL", "GREAT! YOU ARE TRUE MONEY MAKER!",
     "MONEY MAKER", false},
    {kStationCollector, "GREAT! ", " STATIONS MORE TO UNLOCK NEXT LEVEL",
     "NOW YOU ARE OFFICIALLY STATION COLLECTOR!", "STATION COLLECTOR", false},
    {kOnTarget, "STOP CAREFULLY AT NEXT ", " STATIONS TO UNLOCK NEXT LEVEL",
     " IMPRESSIVE! YOU A VERY ACCURETE DRIVER!", "ON TARGET", false},
};

const UnlockText* TextOf(std::string_view key) {
    for (const UnlockText& t : kUnlockTexts)
        if (t.key == key) return &t;
    return nullptr;
}

// A missing neighbour counts as false, so a node at the very end of the line fails the test just
// as a station does.
bool NonStation(const SubwayNode* n) {
    return n && n->type != NodeType::Station;
}

}  // namespace

// ---- Ride start ------------------------------------------------------------------------------

void GameEvents::Init(eng::Transform& subway_, const LineInfo& line_info) {
    subway = &subway_;
    MC = MainController::Instance.get();
    eng::Ref<MainController> mc = MC;
    // Both callbacks hold their own reference to the controller and look it up when called, so
    // they do nothing once it resolves to null.
    win_method = [mc] {
        if (MainController* c = mc.get()) c->Win();
    };
    lose_method = [mc] {
        if (MainController* c = mc.get()) c->Lose();
    };

    if (StaticData::CurrentLevel <= 0) {
        if (line_info.stations.empty())
            eng::Log::Error("Line '" + line_info.Name + "' has no stations");
        // A free ride is an ordinary mission record from the first to the last station, so the
        // station rules below need no separate idea of a finish.
        mission =
            Mission(line_info.stations.empty() ? std::string() : line_info.stations.front(),
                    line_info.stations.empty() ? std::string() : line_info.stations.back(), 0);
        mission.freeride = true;
        mission.distance_before_station = true;
    } else {
        mission = StaticData::GetMission(StaticData::CurrentLevel);
    }

    // In line order: the finish before the start means the mission runs against that order.
    Station* start = nullptr;
    for (int i = 0; i < subway_.childCount(); ++i) {
        Station* st = subway_.GetChild(i).gameObject().GetComponent<Station>();
        if (!st) continue;
        // On a line A, B, C a mission from C to A meets its finish while start is still null, so
        // it runs in reverse; from A to C the start is found first and the flag is false. The
        // finish test must stay above the start assignment.
        if (st->name == mission.station_finish) revers_mission = start == nullptr;
        if (st->name == mission.station_start) start = st;
    }
    start_node = nullptr;
    if (start) {
        SubwayNode* n = start->GetComponent<SubwayNode>();
        // The train starts one node short of the station as seen in its travel direction: that is
        // next for a reversed mission and prev otherwise.
        if (n && mission.distance_before_station)
            n = revers_mission ? n->next.get() : n->prev.get();
        start_node = n;
    } else {
        eng::Log::Error("The start station '" + mission.station_start + "' is not on line '" +
                        line_info.Name + "'");
    }

    if (mission.time_limit_challenge) {
        if (Timer* t = timer.get()) {
            eng::Ref<GameEvents> self(this);
            // Nothing here stops the countdown when the ride ends earlier; a late call is dropped
            // by the ride_over_ test in ReportLose.
            t->Init(static_cast<int>(mission.time_limit), [self] {
                if (GameEvents* g = self.get()) g->ReportLose(LossReason::TimeUp);
            });
        }
    }
    if (mission.freeride) InitFreeRide();
    // A ride that starts inside the station counts as having stopped there, so leaving the start
    // costs nothing. With a node before it, the first station must be served like the others.
    if (!mission.distance_before_station) not_stoped_at_station_yet = false;

    // Room in the popups' labels for their longest texts.
    if (AchievUnlocked* popup = achiev_screen.get()) {
        ReserveText(popup->description_label.get(), Unlock::kMaxDescription);
        ReserveText(popup->name_label.get(), 32);
    }
    if (Penalty* p = penalty.get()) ReserveText(p->type_label.get(), 32);
}

void GameEvents::InitFreeRide() {
    if (MoneyIndicator* m = money.get()) {
        m->gameObject().SetActive(true);
        m->SetMoney(StaticData::gold);
    }
    time_to_next_semaphore = float(eng::Random::Range(70, 109));
    time_to_next_speed_limit = float(eng::Random::Range(0, 69));
    // The two handlers are attached only here, so signal and speed penalties exist in free ride
    // alone.
    if (Semaphore* s = semaphore.get()) s->OnOverlap.Add(this, &GameEvents::OnSemaphoreOverlap);
    if (SpeedLimit* l = speed_limit.get()) l->OnBrake.Add(this, &GameEvents::OnSpeedLimitBrake);
}

// ---- Every frame and every node ------------------------------------------------------------

void GameEvents::OnUpdate() {
    const float kmh = MC ? MC->kmh() : 0.0f;
    if (kmh > max_speed_reached) {
        max_speed_reached = kmh;
        // The stored value is a best across rides while max_speed_reached starts again at 0, hence
        // the second comparison: a slower ride must not lower it. With 60 stored, 61.9 km/h stores
        // 61, and adding 0 then only runs the level check.
        if (Achivment* a = StaticData::achivments.Find(kSpeedLover);
            a && kmh > float(a->CurrentValue())) {
            a->SetValue(static_cast<int>(kmh));
            if (a->AddValueAndCheckLevel(0)) Announce(*a);
        }
    }
    FreeRideEvents();
}

void GameEvents::FreeRideEvents() {
    if (!mission.freeride) return;
    const float dt = eng::Time::deltaTime();
    // The timers only run out here; what they release is placed in FreeRideEventsOnNewNode, when
    // the train enters a suitable node.
    if (time_to_next_semaphore > 0.0f) time_to_next_semaphore -= dt;
    if (time_to_next_speed_limit > 0.0f) time_to_next_speed_limit -= dt;
}

void GameEvents::FreeRideEventsOnNewNode(SubwayNode& node) {
    if (!mission.freeride || node.type == NodeType::Station || ride_over_) return;

    Semaphore* sem = semaphore.get();
    MainTrain* train = MC ? MC->player.get() : nullptr;
    // The timer stays expired while a signal stands, so the Active test is what prevents moving it
    // at the next node. OnSemaphoreOverlap starts the next wait.
    if (time_to_next_semaphore <= 0.0f && sem && !sem->Active() && train) {
        // At the far end of the node just entered, for the travel direction.
        const std::vector<eng::Vector3>& W =
            MC->revers ? node.WayPointRevers() : node.WayPointDirect();
        if (!W.empty()) {
            // Way points are local to the node, and the last one in the list for the travel
            // direction is its far end. A node without way points places nothing, and the next one
            // tries again.
            sem->transform().SetPosition(node.transform().TransformPoint(W.back()));
            sem->Activate(train->transform(), float(eng::Random::Range(40, 59)));
            eng::Telemetry::Emit("signal", {{"action", "placed"}, {"red", sem->IsRed()}});
        }
    }

    // An expired timer means two things: an active sign is taken down and a new wait drawn,
    // otherwise a sign is put up. It goes up only when this node and both its neighbours are not
    // stations, and the timer stays expired until the sign is hidden.
    if (SpeedLimit* lim = speed_limit.get(); lim && time_to_next_speed_limit <= 0.0f) {
        if (lim->Active()) {
            lim->Hide();
            time_to_next_speed_limit = float(eng::Random::Range(180, 239));
        } else if (NonStation(&node) && NonStation(node.prev.get()) &&
                   NonStation(node.next.get())) {
            lim->Activate();
        }
    }

    // Each non-station node of a free ride counts one towards the achievement; ChargePenalty sets
    // the count back to 0.
    Advance(kCarefulDriver, 1);
}

// ---- Free-ride penalties ------------------------------------------------------------------

void GameEvents::OnSemaphoreOverlap(bool is_red) {
    if (Semaphore* s = semaphore.get()) s->Hide();
    time_to_next_semaphore = float(eng::Random::Range(40, 99));
    eng::Telemetry::Emit("signal", {{"action", "passed"}, {"red", is_red}});
    if (is_red) ChargePenalty("Semaphore Penalty", 150);
}

void GameEvents::OnSpeedLimitBrake() {
    ChargePenalty("Speed Penalty", 100);
    // Hiding the sign and drawing a new wait ends this limit, so the next node cannot find the
    // timer expired and treat the sign as due for removal.
    if (SpeedLimit* l = speed_limit.get()) l->Hide();
    time_to_next_speed_limit = float(eng::Random::Range(10, 19));
}

void GameEvents::StationPenalty() {
    ChargePenalty("Station Penalty", 200);
    // The station is now settled: without this, passing the sign would charge once and
    // OnLeaveStation would charge again.
    not_stoped_at_station_yet = false;
}

// The penalty event goes out before AddGold emits its coins event, so listeners learn the reason
// before the balance changes.
void GameEvents::ChargePenalty(std::string_view kind, int value) {
    eng::Telemetry::Emit("penalty", {{"kind", kind}, {"value", value}});
    Buzz::Penalty();
    AddGold(-value);
    if (Penalty* p = penalty.get()) p->Show(kind, value);
    if (Achivment* a = StaticData::achivments.Find(kCarefulDriver)) a->SetValue(0);
}

// ---- Station reports ----------------------------------------------------------------------

bool GameEvents::IsFinish(const Station& st) const {
    return st.name == mission.station_finish;
}

void GameEvents::OnEnterStation(Station&) {
    miss_stop_on_station = false;
}

void GameEvents::OnSignSkipped(Station& st) {
    // The latch holds until OnLeaveStation clears it, so repeated reports of the same sign act
    // once.
    if (sign_skiped_this_station) return;
    sign_skiped_this_station = true;
    // For a just_reach mission passing the finish sign is already the win, whether or not the
    // train stopped. Otherwise an earlier stop makes the skipped sign harmless.
    if (mission.just_reach && IsFinish(st) && !mission.freeride) {
        ReportWin();
        return;
    }
    if (!not_stoped_at_station_yet) return;
    if (IsFinish(st) && !mission.freeride) {
        ReportLose(LossReason::FinishPassed, st.name);
        return;
    }
    if (mission.freeride)
        StationPenalty();
    else if (!mission.can_ignore_stations)
        ReportLose(LossReason::StationPassed, st.name);
}

void GameEvents::OnLeaveStation(Station& st) {
    if ((mission.just_reach || mission.freeride) && IsFinish(st)) {
        ReportWin();
        return;
    }
    // Leaving the finish of a mission that wanted a stop is a loss. If the stop has already won
    // it, ride_over_ makes ReportLose return at once.
    if (IsFinish(st)) {
        ReportLose(LossReason::FinishPassed, st.name);
    } else if (not_stoped_at_station_yet) {
        if (mission.freeride)
            StationPenalty();
        else if (!mission.can_ignore_stations)
            ReportLose(LossReason::StationPassed, st.name);
    }
    // Both flags are made ready for the next station, also after StationPenalty has just cleared
    // the first.
    not_stoped_at_station_yet = true;
    sign_skiped_this_station = false;
}

void GameEvents::OnStopStation(Station& st) {
    not_stoped_at_station_yet = false;
    Advance(kStationCollector, 1);
    // miss_stop_on_station is cleared on entering, so one missed stop spoils only the current
    // station's count.
    if (!miss_stop_on_station) Advance(kOnTarget, 1);
    if (IsFinish(st)) {
        // The speed goal is judged only at the finish, against the ride's peak: a goal of 80 with
        // a peak of 79.5 loses, exactly 80 wins.
        if (mission.max_speed_challenge && max_speed_reached < mission.max_speed)
            ReportLose(LossReason::SpeedGoalMissed);
        else
            ReportWin();
    }
}

// ---- Coins ---------------------------------------------------------------------------------

void GameEvents::AddGold(int val) {
    const int before = StaticData::gold;
    // The sum is taken in 64 bits so a large fare cannot overflow before the clamp. With 100 coins
    // a penalty of 150 leaves 0, and the event reports a delta of -100, not -150.
    const long long sum = static_cast<long long>(before) + val;
    StaticData::gold =
        static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    if (MoneyIndicator* m = money.get()) m->SetMoney(StaticData::gold);
    eng::Telemetry::Emit("coins",
                         {{"gold", StaticData::gold}, {"delta", StaticData::gold - before}});
    if (val > 0) {
        Advance(kMoneyMaker, val);
        Buzz::Coins();
    }
    StaticData::Save();
    // Out of coins: the ride is lost a second later. Penalties charged meanwhile at 0
    // coins do not end it again.
    if (StaticData::gold == 0 && mission.freeride && !out_of_coins_ && !ride_over_) {
        out_of_coins_ = true;
        Invoke(&GameEvents::Lose, 1.0f);
    }
}

void GameEvents::Lose() {
    // The ride may have ended in the second since Invoke; returning here keeps that ending's text
    // from being overwritten.
    if (ride_over_) return;
    if (MainController* mc = MC.get())
        if (eng::Text* t = mc->lose_text.get()) t->SetText("OUT OF COINS");
    ReportLose(LossReason::OutOfCoins);
}

// ---- Outcomes ------------------------------------------------------------------------------

void GameEvents::ReportWin() {
    if (ride_over_) return;
    // A free-ride win on a line other than the newest open one changes nothing and the ride
    // goes on; on the newest one it opens the next line and ends the ride.
    const int last_line = StaticData::LastLine;
    // LastLine is read before this call because the comparison after it must see whether the
    // controller's Win opened a line.
    if (win_method) win_method();
    if (!mission.freeride || StaticData::LastLine != last_line) ride_over_ = true;
}

void GameEvents::ReportLose(LossReason reason, std::string_view station) {
    if (ride_over_) return;
    // Set before lose_method runs, so any report made during that call is already ignored.
    ride_over_ = true;
    loss_reason_ = reason;
    if (eng::Text* t = lose_reason.get())
        t->SetText(LossReasonText(reason, station, int(mission.max_speed)));
    if (lose_method) lose_method();
}

// ---- Achievements ---------------------------------------------------------------------------

void GameEvents::Advance(std::string_view key, int val) {
    if (Achivment* a = StaticData::achivments.Find(key); a && a->AddValueAndCheckLevel(val))
        Announce(*a);
}

void GameEvents::Unlock::Put(std::string_view s) {
    // Text beyond the 128 bytes is cut off, so no text can write past the buffer.
    const std::size_t k = std::min(s.size(), sizeof text_ - length_);
    std::copy_n(s.data(), k, text_ + length_);
    length_ += k;
}

void GameEvents::Unlock::SetDescription(std::string_view text) {
    length_ = 0;
    Put(text);
}

void GameEvents::Unlock::SetDescription(std::string_view before, long long n,
                                        std::string_view after) {
    length_ = 0;
    char digits[24];
    const char* end = std::to_chars(digits, std::end(digits), n).ptr;
    Put(before);
    Put(std::string_view(digits, std::size_t(end - digits)));
    Put(after);
}

GameEvents::Unlock GameEvents::Describe(const Achivment& a) {
    Unlock u;
    const UnlockText* t = TextOf(a.Name);
    // The name is a view, either into the constant table or into the achievement itself, so in the
    // second case the result must not outlive the achievement.
    u.name = t ? t->name : std::string_view(a.Name);
    if (!t) return u;
    // The speed text names the goal itself, "SPEED UP TO 80", while the others name the gap: 40
    // coins short gives "EARN 40 COINS MORE". Zero selects the top-level text.
    const int n = t->next_goal ? a.CurrentLevelValue() : a.DeltaToNextLevel();
    if (n == 0)
        u.SetDescription(t->top);
    else
        u.SetDescription(t->before, n, t->after);
    return u;
}

void GameEvents::Announce(const Achivment& a) {
    // The description views this local's own buffer, so it has to live until the popup has been
    // filled.
    const Unlock u = Describe(a);
    std::shared_ptr<const eng::Sprite> spr;
    if (a.Name == kCarefulDriver)
        spr = careful_driver_spr;
    else if (a.Name == kSpeedLover)
        spr = speed_lover_spr;
    else if (a.Name == kMoneyMaker)
        spr = money_maker_spr;
    else if (a.Name == kStationCollector)
        spr = station_collector_spr;
    else if (a.Name == kOnTarget)
        spr = on_target_spr;
    eng::Telemetry::Emit(
        "achievement", {{"name", u.name}, {"level", a.Level()}, {"description", u.description()}});
    if (AchievUnlocked* popup = achiev_screen.get())
        popup->Show(std::move(spr), a.Level(), u.description(), u.name);
}

void GameEvents::HideAchievementPopup() {
    if (AchievUnlocked* popup = achiev_screen.get()) popup->gameObject().SetActive(false);
}

}  // namespace metro
