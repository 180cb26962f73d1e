#include "ride/MainController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/platform/Application.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/Scene.h"
#include "ride/RideHooks.h"
#include "rules/StaticData.h"
#include "stations/PassangerSpot.h"

namespace metro {

namespace {

constexpr float kStandingSpeed = 0.1f;  // below it the train counts as standing

float EngineFactor() {
    return StaticData::UpgradeValue(UpgradeType::Engine) / 100.0f + 1.0f;
}
int Capacity() {
    return static_cast<int>(StaticData::UpgradeValue(UpgradeType::Capacity));
}

Station* StationOf(SubwayNode* n) {
    return n ? n->GetComponent<Station>() : nullptr;
}

}  // namespace

// ---- Properties ----------------------------------------------------------------------

float MainController::SpdPlusDelta() const {
    return spd_plus_delta.Evaluate(std::fabs(move_speed) / max_speed) * max_speed_delta *
           EngineFactor();
}

float MainController::SpdMinusDelta() const {
    return spd_minus_delta.Evaluate(std::fabs(move_speed) / max_speed) * max_speed_delta;
}

SubwayNode* MainController::NextNode() const {
    SubwayNode* n = node.get();
    if (!n) return nullptr;
    return revers ? n->prev.get() : n->next.get();
}

SubwayNode* MainController::PrevNode() const {
    SubwayNode* n = node.get();
    if (!n) return nullptr;
    return revers ? n->next.get() : n->prev.get();
}

// ---- Start-up ------------------------------------------------------------------------

void MainController::Start() {
    StaticData::Init();
    Instance = this;
    sleep_timeout_before_ = eng::Application::sleepTimeout();
    kept_screen_on_ = true;
    eng::Application::SetSleepTimeout(eng::Application::NeverSleep);
    if (SwitchButton* s = revers_direction.get())
        s->OnClick.Add(this, &MainController::ChangeDirection);
    if (ToggleButton* d = doors_button.get()) d->OnClick.Add(this, &MainController::OpenDoors);
    PassangerSpot::PassangerEntered().Add(this, &MainController::OnPassangerEntered);
    // Room for the station's viewpoint that a stop appends and for the names the strip map
    // shows, so that neither allocates during the ride.
    camera_positions.reserve(camera_positions.size() + 1);
    if (Minimap* map = minmap.get()) map->ReserveLabel(96);

    SubwayGenerator* gen = generator.get();
    RideRules* rules = events.get();
    if (!gen || !rules || !gen->Load(StaticData::CurrentLine)) {
        eng::Log::Error("The ride can't start: line " + std::to_string(StaticData::CurrentLine) +
                        " could not be laid out");
        SetTimeScaleAndPause(true);
        return;
    }

    SubwayNode* start = nullptr;
    if (test) {
        Mission m("", "", 0);
        m.can_ignore_stations = true;
        rules->mission = m;
        start = test_start ? test_start.get() : FirstStationNode();
    } else {
        rules->Init(*subway, gen->DATA->Lines[std::size_t(StaticData::CurrentLine - 1)]);
        revers = rules->ReversMission();
        start = rules->StartNode();
    }
    if (!start) {
        eng::Log::Error("The ride can't start: no start node on line " +
                        std::to_string(StaticData::CurrentLine));
        SetTimeScaleAndPause(true);
        return;
    }
    node = start;
    WarmUpStations();
    InitTrain(*start);

    max_speed *= EngineFactor();
    brake_forece_multipler *= StaticData::UpgradeValue(UpgradeType::Brakes) / 100.0f + 1.0f;
    EmitRideStart();

    SetTimeScaleAndPause(true);
    if (RideTutor* t = tutor.get())
        t->Init();
    else
        Resume();
    HideUnusedNodes();
    RequestInterstitial();
}

void MainController::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    if (kept_screen_on_) eng::Application::SetSleepTimeout(sleep_timeout_before_);
}

void MainController::WarmUpStations() {
    eng::Transform* line = subway.get();
    if (!line) return;
    // Passengers wait at the stop the train stands at and at the next one: every figure of
    // both may be of one model.
    const std::size_t figures = 2 * std::size_t(std::max(Capacity(), 0));
    for (int i = 0; i < line->childCount(); ++i)
        if (const Station* st = line->GetChild(i).gameObject().GetComponent<Station>())
            st->WarmUp(figures);
    if (const MainTrain* train = player.get()) train->ReserveDoorRoutines();
}

SubwayNode* MainController::FirstStationNode() const {
    eng::Transform* line = subway.get();
    if (!line) return nullptr;
    for (int i = 0; i < line->childCount(); ++i)
        if (auto* n = line->GetChild(i).gameObject().GetComponent<SubwayNode>();
            n && n->type == NodeType::Station)
            return n;
    return nullptr;
}

void MainController::EmitRideStart() {
    const Mission& m = events->mission;
    std::string_view start = m.station_start;
    if (start.empty() && station_now) start = station_now->name;
    eng::Telemetry::Emit("ride_start", {{"level", StaticData::CurrentLevel},
                                        {"line", StaticData::CurrentLine},
                                        {"freeride", m.freeride},
                                        {"start", start},
                                        {"finish", m.station_finish},
                                        {"revers", revers}});
}

void MainController::InitTrain(SubwayNode& start_node) {
    node = &start_node;
    ind = 0;
    const int capacity = Capacity();
    if (Station* st = start_node.GetComponent<Station>()) {
        station_now = st;
        st->InitSpots(!revers, capacity);
    } else if (Station* ahead = StationOf(revers ? start_node.prev.get() : start_node.next.get())) {
        ahead->InitSpots(!revers, capacity);
    }

    const std::vector<eng::Vector3>& W = WayPoints(start_node);
    const eng::Transform& nt = start_node.transform();
    if (W.size() < 2) {
        eng::Log::Error("Node '" + start_node.gameObject().name() +
                        "' has fewer than two waypoints");
        return;
    }
    const int last = int(W.size()) - 1;
    if (!events->mission.distance_before_station && station_now) {
        if (SoundController* snd = snd_controller.get()) snd->EnterStation();
        // The train starts on the waypoint nearest the stop sign, inside the stop zone, so
        // that its first frame counts the stop and the doors can open at once (the first
        // waypoint within reach of the sign would leave it standing short of the zone).
        if (eng::GameObject* sign = station_now->GetStopSign(!revers).get()) {
            ind = station_now->NearestToStopWp(!revers);
            const float off = eng::Vector3::Distance(nt.TransformPoint(W[std::size_t(ind)]),
                                                     sign->transform().position());
            if (off > 5.0f)
                eng::Log::Warning("Station '" + station_now->name +
                                  "' has no waypoint within 5 m of its stop sign");
        }
        // The train needs a waypoint ahead of its start.
        ind = std::min(ind, last - 1);
    }
    t1->SetPosition(nt.TransformPoint(W[std::size_t(ind)]));
    t2->SetPosition(nt.TransformPoint(W[std::size_t(ind + 1)]));
    t2_index_ = ind + 1;
    standing_at_start_ = !events->mission.distance_before_station && station_now;
    if (standing_at_start_) StandAtStopSign(W, nt);
    player->Init(*t1, *t2);
    // The cars stand on the rails behind the head, also where those bend (out of an end
    // loop, say), not on a straight line behind it.
    player->LayWayBehind(RailsBehindHead());
    SelectNextWP();
    if (eng::Camera* c = cam.get()) {
        eng::Transform& head = player->transform();
        c->transform().SetPosition(head.position() + eng::Vector3::up() * player->heigth);
        c->transform().SetRotation(head.rotation());
    }
}

void MainController::StandAtStopSign(const std::vector<eng::Vector3>& W, const eng::Transform& nt) {
    const eng::GameObject* sign = station_now->GetStopSign(!revers).get();
    if (!sign) return;
    // The head stands where the sign is across its track: on the segment from the nearest
    // waypoint (or from the one before it, when the sign stands before that waypoint).
    const eng::Vector3 s = sign->transform().position();
    if (ind > 0) {
        const eng::Vector3 at = nt.TransformPoint(W[std::size_t(ind)]);
        const eng::Vector3 before = nt.TransformPoint(W[std::size_t(ind - 1)]);
        if (eng::Vector3::Dot(s - at, at - before) < 0.0f) {
            --ind;
            t2->SetPosition(at);
            t2_index_ = ind + 1;
            t1->SetPosition(before);
        }
    }
    const eng::Vector3 a = t1->position();
    const eng::Vector3 along = t2->position() - a;
    const float len2 = along.sqrMagnitude();
    if (len2 <= 0.0f) return;
    // Short of the segment's end, so that the head still has a waypoint ahead to face.
    const float f = eng::Mathf::Clamp(eng::Vector3::Dot(s - a, along) / len2, 0.0f, 0.9f);
    t1->SetPosition(a + along * f);
}

std::vector<eng::Vector3> MainController::RailsBehindHead() const {
    // As far back as the train is long, and a car more.
    float reach = 20.0f;
    for (const Train* car = player.get(); car; car = car->prev.get())
        if (const eng::Transform* rear = car->backward.get())
            reach += rear->localPosition().magnitude();
    std::vector<eng::Vector3> points;
    const SubwayNode* n = node.get();
    bool dir = revers;
    int i = ind;
    eng::Vector3 last = t1->position();
    float got = 0.0f;
    for (int pieces = 0; n && got < reach && pieces < 4; ++pieces) {
        const std::vector<eng::Vector3>& W = WayPoints(*n, dir);
        for (i = std::min(i, int(W.size()) - 1); i >= 0 && got < reach; --i) {
            const eng::Vector3 p = n->transform().TransformPoint(W[std::size_t(i)]);
            got += eng::Vector3::Distance(last, p);
            points.push_back(p);
            last = p;
        }
        // The piece the train came from, run in the direction it came; it turned about in an
        // end piece, so there it ran the other way, and nothing lies before it.
        if (pieces > 0 && n->type == NodeType::Finish) break;
        const SubwayNode* behind = dir ? n->next.get() : n->prev.get();
        if (behind && behind->type == NodeType::Finish) dir = !dir;
        n = behind;
        i = std::numeric_limits<int>::max();
    }
    return points;
}

void MainController::HideUnusedNodes() {
    eng::Transform* line = subway.get();
    if (!line) return;
    for (int i = 0; i < line->childCount(); ++i) line->GetChild(i).gameObject().SetActive(false);
    if (SubwayNode* n = node.get()) {
        n->gameObject().SetActive(true);
        if (SubwayNode* p = n->prev.get()) p->gameObject().SetActive(true);
        if (SubwayNode* q = n->next.get()) q->gameObject().SetActive(true);
    }
}

// ---- Frame step ----------------------------------------------------------------------

void MainController::Update() {
    if (leaving_) return;
    FollowAds();
    if (pause) return;
    CalkulateSpeed();
    CheckStopOnStation();
    Motion();
    Mesurers();
    DebugMethod();
    Sounds();
    CameraUpdate();
    if (!test) events->OnUpdate();
}

// ---- Holding and scene changes ---------------------------------------------------------

void MainController::SetTimeScaleAndPause(bool held) {
    // Once the player has left, the ride stays as it was left until its scene goes at the
    // end of the frame: nothing more runs, and nothing holds the clock of the next scene.
    if (leaving_) return;
    pause = held;
    eng::Time::SetTimeScale(held ? 0.0f : 1.0f);
}

void MainController::LeaveRide(const char* scene) {
    SetTimeScaleAndPause(false);
    leaving_ = true;
    StaticData::Save();
    eng::SceneManager::LoadScene(scene);
}

void MainController::Pause() {
    SetTimeScaleAndPause(true);
}

// The tutorial, the popup's close button and the pause screen's resume button all ask for
// the ride back; it runs again only when nothing else on screen still holds it (the player
// may pause during the introduction, and an ad may be on screen over the tutorial).
void MainController::Resume() {
    if (HoldShown()) return;
    SetTimeScaleAndPause(false);
}

bool MainController::HoldShown() const {
    if (held_by_ad_ || ResultShown()) return true;
    for (const eng::Ref<eng::GameObject>& s : hold_screens)
        if (const eng::GameObject* g = s.get(); g && g->activeSelf()) return true;
    return false;
}

void MainController::FollowAds() {
    const bool showing = RideHooks::full_screen_ad_showing && RideHooks::full_screen_ad_showing();
    if (showing == held_by_ad_) return;
    if (showing) {
        resume_after_ad_ = !pause;
        held_by_ad_ = true;
        SetTimeScaleAndPause(true);
        return;
    }
    held_by_ad_ = false;
    if (resume_after_ad_) Resume();
    resume_after_ad_ = false;
}

void MainController::Menu() {
    LeaveRide("Menu");
}

void MainController::Upgrades() {
    if (RideHooks::open_upgrade_shop) RideHooks::open_upgrade_shop();
    Menu();
}

void MainController::Restart() {
    LeaveRide("Game");
}

void MainController::NextLevel() {
    if (StaticData::CurrentLevel <= StaticData::kLevels - 1) ++StaticData::CurrentLevel;
    Restart();
}

void MainController::RateUs() {
    eng::Application::OpenURL(URL);
}

void MainController::RequestInterstitial() {
    eng::Telemetry::Emit("ad", {{"kind", "interstitial"}});
    if (RideHooks::show_interstitial) RideHooks::show_interstitial();
}

void MainController::Win() {
    const Mission& m = events->mission;
    if (m.freeride) {
        // A win on a line other than the newest open one (or on the last line) changes
        // nothing, and the ride goes on. The achievement popup stays: if it has just held
        // the ride, its close button is what resumes it.
        if (StaticData::CurrentLine != StaticData::LastLine ||
            StaticData::CurrentLine > StaticData::kLines - 1)
            return;
        events->HideAchievementPopup();
        if (eng::GameObject* screen = new_line_screen.get()) screen->SetActive(true);
        StaticData::LastLine = std::min(StaticData::LastLine + 1, StaticData::kLines);
        eng::Telemetry::Emit("new_line", {{"last_line", StaticData::LastLine}});
    } else {
        events->HideAchievementPopup();
        if (eng::GameObject* screen = win_screen.get()) screen->SetActive(true);
        if (StaticData::LastLevel == StaticData::CurrentLevel &&
            StaticData::CurrentLevel <= StaticData::kLevels - 1)
            StaticData::LastLevel = StaticData::CurrentLevel + 1;
        if (eng::Text* reward = win_reward.get()) reward->SetText(std::to_string(m.reward));
        const long long sum = static_cast<long long>(StaticData::gold) + m.reward;
        StaticData::gold =
            static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
        eng::Telemetry::Emit("win");
    }
    if (SoundController* snd = snd_controller.get()) snd->RideOver();
    StaticData::Save();
    RequestInterstitial();
    SetTimeScaleAndPause(true);
}

void MainController::Lose() {
    events->HideAchievementPopup();
    if (SoundController* snd = snd_controller.get()) snd->RideOver();
    if (eng::GameObject* screen = lose_screen.get()) screen->SetActive(true);
    std::string_view text = lose_text ? std::string_view(lose_text->text()) : std::string_view();
    eng::Telemetry::Emit("lose", {{"text", text}});
    StaticData::Save();
    RequestInterstitial();
    SetTimeScaleAndPause(true);
}

// ---- Traction and braking --------------------------------------------------------------

void MainController::ChangeSpeed(eng::Slider* speed_slider) {
    if (speed_slider) target_speed = speed_slider->value() * max_speed;
}

void MainController::ChangeBrake(eng::Slider* brake_slider) {
    if (brake_slider) brake_speed = brake_slider->value() * max_brake_speed;
}

void MainController::ChangeDirection(SwitchButton* sender) {
    if (std::fabs(move_speed) < kStandingSpeed) {
        move_back = !move_back;
        if (sender) sender->Switch();
    } else {
        OnRefused.Invoke(CabRefusal::DirectionWhileMoving);
    }
}

void MainController::CalkulateSpeed() {
    check_dist = eng::Mathf::Clamp(move_speed / 20.0f, 1.0f, 8.0f);
    prev_move_speed = move_speed;
    const float a = std::fabs(move_speed);
    const float lead = target_speed - brake_speed;
    float g = eng::Mathf::Clamp(lead, 0.0f, max_speed);
    float f = 0.0f;
    if (lead < 0.0f) f = (std::fabs(lead / max_brake_speed) + 1.0f) * brake_forece_multipler;
    if (move_back) g /= 3.0f;
    float m;
    if (g > a) {
        float plus = SpdPlusDelta();
        if (move_back) plus /= revers_speed_devider;
        m = a + plus;
    } else {
        m = a - (f + SpdMinusDelta());
    }
    float s = move_back ? -m : m;
    if (g == 0.0f && s < max_speed_delta) s = move_back ? -m : 0.0f;
    move_speed = s;
    const MainTrain& head = *player;
    calculated_rotate_speed =
        (head.max_cam_rotation_speed - head.min_cam_rotation_speed) * (move_speed / max_speed) +
        head.min_cam_rotation_speed;
}

bool MainController::TargetBehindHead() const {
    return player->transform().InverseTransformPoint(t2->position()).z <= 0.0f;
}

void MainController::Motion() {
    if (move_speed <= kStandingSpeed) return;
    eng::Transform& head = player->transform();
    const float d = eng::Vector3::Distance(head.position(), t2->position());
    player->Move(std::min(d, move_speed * eng::Time::deltaTime()), t2.get());
    if (d < check_dist)
        next_target();
    else if (TargetBehindHead())
        next_target();
}

// ---- Route following -------------------------------------------------------------------

void MainController::next_target() {
    t1->SetPosition(t2->position());
    SelectNextWP();
}

void MainController::SelectNextWP() {
    // Waypoints already behind the head are passed over. Each one passed over also counts
    // once more when the choice is settled (the train turns towards the target and moves
    // on one waypoint per pass), as the ride has always done. The bound keeps a line whose
    // targets all read as behind (coordinates too large for a float to tell apart) from
    // searching for ever.
    int passes = 1;
    for (;;) {
        const std::vector<eng::Vector3>& W = WayPoints(*node);
        if (ind + 1 < int(W.size()) - 1)
            SetTarget(W, ind + 1);
        else
            LastWPInNode();
        if (!TargetBehindHead()) break;
        if (passes == kMaxWaypointsPassedOver) {
            eng::Log::Warning("The train found no waypoint ahead of it on '" +
                              node->gameObject().name() + "'");
            break;
        }
        ++ind;
        ++passes;
    }
    t2->SetRotation(eng::Quaternion::LookRotation(t2->position() - t1->position()));
    // The head is not turned toward the new segment here: like every car it lies along the
    // rails it stands on (MainTrain::Move), and turning it alone would lift its rear
    // coupling off the rails and away from the first car.
    ind += passes;
}

void MainController::LastWPInNode() {
    SubwayNode& from = *node;
    const bool turning = from.type == NodeType::Finish;
    if (turning) revers = !revers;
    node = NextNode();
    SubwayNode& n = *node;
    eng::Telemetry::Emit("node",
                         {{"name", n.gameObject().name()}, {"node_type", NodeTypeName(n.type)}});
    if (n.type != NodeType::Station) {
        if (SubwayNode* behind = PrevNode(); behind && behind->type == NodeType::Station)
            LeaveStation();
    } else {
        StationReached();
    }
    if (Station* ahead = StationOf(NextNode())) ahead->InitSpots(!revers, Capacity());
    ind = 1;
    const std::vector<eng::Vector3>& W = WayPoints(n);
    SetTarget(W, std::min(1, int(W.size()) - 1));
    if (turning && TargetBehindHead()) {
        // An end piece that ends at a buffer stop leaves the head facing the buffer, with
        // the whole way back behind it. The train is turned about on the end piece's other
        // track, at its start for the new direction, facing the way back.
        const std::vector<eng::Vector3>& back = WayPoints(from);
        if (!back.empty()) t1->SetPosition(from.transform().TransformPoint(back.front()));
        player->Init(*t1, *t2);
    }
    events->FreeRideEventsOnNewNode(n);
    HideUnusedNodes();
    if (n.data && n.data->log == "5") StartCoroutine(StartRandomTrain(node));
}

eng::Routine MainController::StartRandomTrain(eng::Ref<SubwayNode> node_to_ride) {
    SubwayNode* n = node_to_ride.get();
    eng::GameObject* train = some_train.get();
    if (!n || !train) co_return;
    const std::vector<eng::Vector3>& R = revers ? n->WayPointDirect() : n->WayPointRevers();
    if (R.empty()) co_return;
    const eng::Vector3 start = R.front();
    const eng::Vector3 end = R.back();
    eng::Transform& t = train->transform();
    t.SetParent(&n->transform(), false);
    t.SetLocalPosition(start);
    t.SetLocalRotation(eng::Quaternion::LookRotation(end - t.localPosition()));
    for (;;) {
        train = some_train.get();
        if (!train) co_return;
        eng::Transform& tt = train->transform();
        const eng::Vector3 p = tt.localPosition();
        if (eng::Vector3::Distance(p, end) > 10.0f) {
            tt.SetLocalPosition(eng::Vector3::MoveTowards(p, end, eng::Time::deltaTime() * 40.0f));
            co_await eng::NextFrame{};
        } else {
            tt.SetPosition(eng::Vector3::zero());
            co_return;
        }
    }
}

// ---- Station stop and doors --------------------------------------------------------------

bool MainController::StopSign(const Station& st, float& distance, bool& behind) const {
    const eng::GameObject* sign = st.GetStopSign(!revers).get();
    if (!sign) return false;
    const eng::Transform& head = player->transform();
    const eng::Vector3 s = sign->transform().position();
    distance = eng::Vector3::Distance(head.position(), s);
    behind = head.InverseTransformPoint(s).z < 0.0f;
    return true;
}

void MainController::ReportSignSkipped(Station& st) {
    // The event tells of a sign left behind without a stop; the rules hear of every frame.
    if (!sign_skipped_reported_ && !stopped_this_visit_) {
        sign_skipped_reported_ = true;
        eng::Telemetry::Emit("sign_skipped", {{"station", st.name}});
    }
    events->OnSignSkipped(st);
}

void MainController::CheckStopOnStation() {
    if (!node || node->type != NodeType::Station) return;
    if (stop_on_station && move_speed >= kStandingSpeed) {
        stop_on_station = false;
        SwapCamera(0);
        if (!camera_positions.empty()) camera_positions.pop_back();
        // Nobody boards a train that is moving off, open doors or not.
        if (Station* st = station_now.get()) st->TrainLeft(!revers);
        standing_at_start_ = false;
        return;
    }
    Station* st = station_now.get();
    float d = 0.0f;
    bool behind = false;
    if (!st || !StopSign(*st, d, behind)) return;
    if (d > st->stop_distance_offset) {
        if (behind) {
            ReportSignSkipped(*st);
        } else if (move_speed <= kStandingSpeed) {
            if (!events->miss_stop_on_station)
                eng::Telemetry::Emit("miss_stop", {{"station", st->name}});
            events->miss_stop_on_station = true;
        }
    }
    if (move_speed < kStandingSpeed && !stop_on_station && d < st->stop_distance_offset)
        PlayerStopedOnStation();
}

void MainController::PlayerStopedOnStation() {
    Station& st = *station_now;
    stop_on_station = true;
    camera_positions.push_back(st.GetCameraSpot(!revers));
    SwapCamera(int(camera_positions.size()) - 1);
    float d = 0.0f;
    bool behind = false;
    StopSign(st, d, behind);
    if (eng::GameObject* sign = st.GetStopSign(!revers).get()) sign->SetActive(false);
    stopped_this_visit_ = true;
    eng::Telemetry::Emit("stop", {{"station", st.name}, {"distance", d}});
    // Stopped again with the doors standing open: the passengers come to the doors where
    // they are now.
    if (ToggleButton* doors = doors_button.get();
        doors && doors->IsOn() && !closing_doors_ && !player->DoorsIsAnimating())
        SendPassengersToTheDoors();
    // Where the ride starts the train stands at the sign without the driver having stopped
    // it: the stop lets the doors open, but earns nothing from the rules (no achievement for
    // a stop nobody made).
    if (!standing_at_start_) events->OnStopStation(st);
}

void MainController::StationReached() {
    station_now = node->GetComponent<Station>();
    sign_skipped_reported_ = false;
    stopped_this_visit_ = false;
    Station* st = station_now.get();
    if (!st) return;
    eng::Telemetry::Emit("arrive", {{"station", st->name}});
    events->miss_stop_on_station = false;
    if (eng::GameObject* sign = st->GetStopSign(!revers).get()) sign->SetActive(true);
    if (SoundController* snd = snd_controller.get()) snd->EnterStation();
}

void MainController::LeaveStation() {
    Station* st = station_now.get();
    if (!st) return;
    float d = 0.0f;
    bool behind = false;
    if (StopSign(*st, d, behind) && behind && d > st->stop_distance_offset) ReportSignSkipped(*st);
    eng::Telemetry::Emit("depart", {{"station", st->name}});
    events->OnLeaveStation(*st);
    doors_were_closed_on_this_station = false;
    station_now = nullptr;
    sign_skipped_reported_ = false;
    stopped_this_visit_ = false;
    if (SoundController* snd = snd_controller.get()) snd->LeaveStation();
}

void MainController::OpenDoors(ToggleButton* sender) {
    if (!sender) return;
    MainTrain& train = *player;
    if ((station_now && stop_on_station) || sender->IsOn()) {
        if (train.DoorsIsAnimating()) {
            OnRefused.Invoke(CabRefusal::DoorsMoving);
            return;
        }
        sender->SetIsOn(!sender->IsOn());
        if (!sender->IsOn()) {
            if (Station* st = station_now.get()) st->DoorsClosed(!revers);
            StartClosingDoors();
        } else if (closing_doors_) {
            // Pressed again within the closing sound's second: the doors have not moved yet,
            // so the closing is called off, they stay open and the passengers set off again.
            CancelClosingDoors();
            SendPassengersToTheDoors();
        } else {
            eng::Telemetry::Emit("doors", {{"open", true}});
            if (SoundController* snd = snd_controller.get()) snd->OpenDoors();
            SendPassengersToTheDoors();
            train.OpenDoors(station_now->platform_at_right);
        }
    } else {
        sender->SetIsOn(false);
        train.CloseDoors(true);
        train.CloseDoors(false);
        OnRefused.Invoke(station_now ? CabRefusal::DoorsNotStopped : CabRefusal::DoorsInTunnel);
    }
}

void MainController::SendPassengersToTheDoors() {
    Station& st = *station_now;
    boarding_station_ = &st;
    st.GoToTrain(!revers, *player);
}

void MainController::StartClosingDoors() {
    SoundController* snd = snd_controller.get();
    if (!snd) {
        DoorsClosingCompleted();
        return;
    }
    // A plain id, not a Ref: the callback then fits in std::function's own storage and
    // closing the doors allocates nothing.
    const eng::ObjectId self = id();
    closing_doors_ = snd->StartCoroutine(snd->cr_CloseDoors([self] {
        if (auto* mc = static_cast<MainController*>(eng::ObjectRegistry::Find(self)))
            mc->DoorsClosingCompleted();
    }));
}

void MainController::CancelClosingDoors() {
    SoundController* snd = snd_controller.get();
    if (snd && closing_doors_) {
        snd->StopCoroutine(closing_doors_);
        if (eng::AudioSource* sound = snd->doors_close.get()) sound->Stop();
    }
    closing_doors_ = {};
}

void MainController::DoorsClosingCompleted() {
    closing_doors_ = {};
    player->CloseDoors();
    eng::Telemetry::Emit("doors", {{"open", false}});
    if (!doors_were_closed_on_this_station && events->mission.freeride) {
        RequestInterstitial();
        doors_were_closed_on_this_station = true;
    }
}

void MainController::OnPassangerEntered(Passenger* man) {
    const Station* st = boarding_station_.get();
    eng::Telemetry::Emit("board",
                         {{"station", st ? std::string_view(st->name) : std::string_view()}});
    if (events->mission.freeride) events->AddGold(10);
    if (man) man->Clear();
}

// ---- Cab instruments, cameras and lights ---------------------------------------------------

void MainController::Mesurers() {
    if (Mesurer* speed = speedometre.get()) speed->SetValue(move_speed * kmh_mul);
    if (Mesurer* tacho = tahometre.get()) {
        if (move_speed > prev_move_speed)
            tacho->SetValue((move_speed - prev_move_speed) / max_speed_delta * tacho->max_value);
        else if (tacho->value > 1.0f)
            tacho->SetValue(tacho->value - max_speed_delta);
    }
    if (Minimap* map = minmap.get()) StripMap(*map);
}

void MainController::SetTarget(const std::vector<eng::Vector3>& W, int index) {
    t2->SetPosition(node->transform().TransformPoint(W[std::size_t(index)]));
    t2_index_ = index;
}

TrackAhead::Head MainController::HeadOnTrack() const {
    TrackAhead::Head h;
    h.position = player->transform().position();
    h.target = t2->position();
    h.target_index = t2_index_;
    h.node = node.get();
    h.next = NextNode();
    h.prev = PrevNode();
    h.revers = revers;
    // Leaving an end piece the train runs the other way.
    h.next_revers = h.node && h.node->type == NodeType::Finish ? !revers : revers;
    return h;
}

bool MainController::DistanceToStopSign(const TrackAhead::Head& head, const Station& st,
                                        bool st_revers, float& distance) const {
    const SubwayNode* n = st.GetComponent<SubwayNode>();
    const eng::GameObject* sign = st.GetStopSign(!st_revers).get();
    if (!n || !sign) return false;
    const StopSignMemo::Key key{head,
                                &st,
                                st_revers,
                                {n->transform().worldStamp(), sign->transform().worldStamp(),
                                 head.node ? head.node->transform().worldStamp() : 0}};
    bool found = false;
    if (sign_memo_.Find(key, found, distance)) return found;
    found = TrackAhead::ToPoint(head, *n, st_revers, st.NearestToStopWp(!st_revers),
                                sign->transform().position(), distance, &track_lengths_);
    sign_memo_.Keep(key, found, distance);
    return found;
}

void MainController::StripMap(Minimap& map) {
    // The marker stands at the distance along the rails to the stop sign the train will stop
    // at, from 500 m before it until it has fallen the map's offset behind.
    constexpr float kReach = 500.0f;
    const float behind = -map.offset * map.multipler;
    const TrackAhead::Head head = HeadOnTrack();
    float d = 0.0f;
    if (const Station* st = map_station_.get()) {
        if (DistanceToStopSign(head, *st, map_revers_, d) && d >= behind) {
            map.ShowDistance(d);
            return;
        }
        map_station_ = nullptr;
        map.Clear();
    }
    // The next station to mark: the one the train is in, its sign still ahead, or the one
    // in the node ahead.
    Station* st = nullptr;
    if (StopSignWithin(head, behind, kReach, st, map_revers_, d)) {
        map_station_ = st;
        map.AddStation(d, st->name);
    }
}

bool MainController::StopSignWithin(const TrackAhead::Head& head, float behind, float reach,
                                    Station*& station, bool& st_revers, float& distance) const {
    struct Candidate {
        SubwayNode* n;
        bool revers;
    };
    for (Candidate c :
         {Candidate{node.get(), head.revers}, Candidate{NextNode(), head.next_revers}}) {
        Station* st = StationOf(c.n);
        float d = 0.0f;
        if (!st || !DistanceToStopSign(head, *st, c.revers, d)) continue;
        if (d < behind || d > reach) continue;
        station = st;
        st_revers = c.revers;
        distance = d;
        return true;
    }
    return false;
}

bool MainController::NextStopSign(float reach, Station*& station, float& distance) const {
    station = nullptr;
    if (!node || !player || !t2) return false;
    bool st_revers = false;
    return StopSignWithin(HeadOnTrack(), -std::numeric_limits<float>::infinity(), reach, station,
                          st_revers, distance);
}

void MainController::CameraUpdate() {
    if (cam_pos_id != 0 || stop_on_station) return;
    eng::Camera* c = cam.get();
    if (!c || camera_positions.empty() || !camera_positions[0]) return;
    eng::Transform& ct = c->transform();
    ct.SetPosition(camera_positions[0]->position());
    const float cy = camera_yaw_(ct.rotation());
    const float ty = target_yaw_(t2->rotation());
    if (std::fabs(cy - ty) > calculated_rotate_speed)
        ct.SetRotation(eng::Quaternion::Slerp(
            ct.rotation(), t2->rotation(),
            std::min(1.0f, eng::Time::deltaTime() * calculated_rotate_speed)));
}

void MainController::SwapCamera(int id) {
    const int count = int(camera_positions.size());
    if (count == 0) return;
    if (id < 0) {
        ++cam_pos_id;
        if (cam_pos_id >= count) cam_pos_id = 0;
    } else if (id < count) {
        cam_pos_id = id;
    } else {
        eng::Log::Warning("There is no camera viewpoint " + std::to_string(id));
        return;
    }
    if (eng::Image* overlay = cabine.get()) overlay->gameObject().SetActive(cam_pos_id == 0);
    eng::Camera* c = cam.get();
    eng::Transform* spot = camera_positions[std::size_t(cam_pos_id)].get();
    if (!c || !spot) return;
    c->SetCullingMask(cam_pos_id == 0 ? seat_culling_mask : 0xFFFFFFFFu);
    eng::Transform& ct = c->transform();
    if (cam_pos_id != 0) {
        ct.SetParent(spot, false);
        ct.SetLocalPosition(eng::Vector3::zero());
        ct.SetLocalRotation(eng::Quaternion::identity());
    } else {
        ct.SetParent(&transform(), true);
        ct.SetPositionAndRotation(spot->position(), spot->rotation());
    }
}

void MainController::Lights() {
    lights_on = !lights_on;
    for (const auto& l : lights)
        if (eng::Light* light = l.get()) light->SetEnabled(lights_on);
    for (const auto& l : global_light)
        if (eng::Light* light = l.get())
            light->SetCullingMask(lights_on ? light_on_mask : light_off_mask);
}

void MainController::DebugMethod() {
    eng::DebugDraw::Line(t1->position(), t2->position(), eng::Color::yellow());
}

// ---- Sounds ----------------------------------------------------------------------------------

void MainController::Sounds() {
    if (SoundController* snd = snd_controller.get()) snd->speed = move_speed;  // rail joints
    if (eng::AudioSource* squeal = brakes_snd.get()) {
        if (move_speed > 20.0f && brake_speed > 0.6f * max_brake_speed && !squeal->isPlaying()) {
            squeal->Play();
            squeal->SetVolume(std::max(move_speed / max_speed, brake_speed / max_brake_speed));
        }
        if ((move_speed < 3.0f || brake_speed < 0.5f * max_brake_speed) && squeal->isPlaying())
            squeal->Stop();
    }
    if (eng::AudioSource* noise = train_snd.get()) {
        if (move_speed < kStandingSpeed) {
            noise->SetVolume(0.0f);
            return;
        }
        noise->SetVolume(1.0f);
        noise->SetPitch(eng::Mathf::Clamp(move_speed / max_speed, 0.6f, 1.0f));
    }
}

}  // namespace metro
