#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioSource.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ride/CabRefusal.h"
#include "ride/Mesurer.h"
#include "ride/Minimap.h"
#include "ride/RideRules.h"
#include "ride/RideTutor.h"
#include "ride/StopSignMemo.h"
#include "ride/SwitchButton.h"
#include "ride/ToggleButton.h"
#include "ride/TrackAhead.h"
#include "ride/YawOf.h"
#include "stations/Passenger.h"
#include "stations/Station.h"
#include "track/SubwayGenerator.h"
#include "track/SubwayNode.h"
#include "train/MainTrain.h"

namespace metro {

// The one driver of a ride in the "Game" scene. At start it lays out the current line,
// lets the rules choose the mission, the start node and the direction, puts the train on
// the track, applies the engine and brake upgrades, holds the ride and hands over to the
// tutorial. While the ride runs it steps it once per frame: speed from the levers, the
// station stop, the motion along the rail waypoints with node changes, the gauges and
// strip map, the sounds and the cab camera, then the rules. It takes the cab controls,
// owns the result screens and ends the ride on a win or a loss.
//
// Speeds are in metres per second (km/h = move_speed × kmh_mul); the speed model is
// per frame: one step per frame whatever the frame's duration.
class MainController : public eng::Behaviour {
public:
    // The ride controller of the running ride.
    static inline eng::Ref<MainController> Instance;

    // Scene values.
    bool test =
        false;  // ride without mission set-up, from test_start (or the line's first station)
    eng::Ref<SubwayNode> test_start;
    eng::Ref<MainTrain> player;
    bool revers = false;          // travelling against the line's direct direction
    eng::Ref<eng::Transform> t1;  // on the waypoint just passed
    eng::Ref<eng::Transform> t2;  // on the waypoint ahead, looking along the segment driven
    eng::Ref<eng::Transform> subway;
    eng::Ref<RideRules> events;
    eng::Ref<SubwayGenerator> generator;
    eng::AnimationCurve spd_plus_delta;   // relative speed → acceleration step factor
    eng::AnimationCurve spd_minus_delta;  // relative speed → coasting step factor
    float max_speed_delta = 1.0f;
    float brake_forece_multipler = 3.0f;
    float move_speed = 1.0f;
    float check_dist = 2.0f;
    float max_speed = 60.0f;
    float revers_speed_devider = 3.0f;
    float max_brake_speed = 80.0f;
    float kmh_mul = 1.5f;
    eng::Ref<eng::Image> cabine;
    eng::Ref<Mesurer> tahometre;
    eng::Ref<Mesurer> speedometre;
    eng::Ref<SwitchButton> revers_direction;
    eng::Ref<Minimap> minmap;
    eng::Ref<eng::GameObject> win_screen;
    eng::Ref<eng::GameObject> lose_screen;
    eng::Ref<eng::GameObject> new_line_screen;
    // Screens and panels that hold the ride while they are shown (the pause screen, the
    // tutorial's panel, the achievement popup): Resume gives the ride back only once none is.
    std::vector<eng::Ref<eng::GameObject>> hold_screens;
    eng::Ref<eng::Text> win_reward;
    eng::Ref<eng::Text> lose_text;
    eng::Ref<RideTutor> tutor;
    eng::Ref<ToggleButton> doors_button;
    std::vector<eng::Ref<eng::Light>> lights;
    std::vector<eng::Ref<eng::Light>> global_light;
    std::uint32_t light_on_mask = 0xFFFFFFFFu;
    std::uint32_t light_off_mask = 0xFFFFFFFFu;
    std::vector<eng::Ref<eng::Transform>> camera_positions;  // 0: the driver's seat
    eng::Ref<eng::Camera> cam;
    // What `cam` draws from the driver's seat (entry 0 of camera_positions); every other
    // viewpoint draws everything. The scene leaves the cab car's own body out of the seat's
    // picture, where the cab overlay stands for it.
    std::uint32_t seat_culling_mask = 0xFFFFFFFFu;
    eng::Ref<eng::GameObject> some_train;  // the oncoming train
    std::string URL;
    eng::Ref<SoundController> snd_controller;
    eng::Ref<eng::AudioSource> brakes_snd;
    eng::Ref<eng::AudioSource> train_snd;

    // A cab control was pressed and the ride did not act on it.
    eng::Event<CabRefusal> OnRefused;

    // Ride state.
    float target_speed = 0.0f;
    float brake_speed = 0.0f;
    bool move_back = false;
    float prev_move_speed = 0.0f;
    int ind = 0;
    bool lights_on = true;
    bool stop_on_station = false;
    eng::Ref<Station> station_now;
    int cam_pos_id = 0;
    eng::Ref<SubwayNode> node;
    bool doors_were_closed_on_this_station = false;
    float calculated_rotate_speed = 0.0f;
    bool pause = false;

    // A full-screen ad holds the ride now.
    bool HeldByAd() const { return held_by_ad_; }
    // Something on screen keeps the ride held: a result, a hold screen, an ad.
    bool HoldShown() const;
    float kmh() const { return move_speed * kmh_mul; }
    float SpdPlusDelta() const;
    float SpdMinusDelta() const;
    // The neighbour ahead of and behind the train in the travel direction.
    SubwayNode* NextNode() const;
    SubwayNode* PrevNode() const;
    bool CameraIsDefault() const { return cam_pos_id == 0; }
    // The ride's result (a win, a loss or a new line) is on screen: the ride is over.
    bool ResultShown() const {
        for (const eng::Ref<eng::GameObject>* s : {&win_screen, &lose_screen, &new_line_screen})
            if (*s && (*s)->activeSelf()) return true;
        return false;
    }
    // The waypoints of the node for the travel direction.
    const std::vector<eng::Vector3>& WayPoints(const SubwayNode& n) const {
        return WayPoints(n, revers);
    }
    static const std::vector<eng::Vector3>& WayPoints(const SubwayNode& n, bool reversed) {
        return reversed ? n.WayPointRevers() : n.WayPointDirect();
    }

    // Start-up and the frame step.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitTrain(SubwayNode& start_node);
    void HideUnusedNodes();
    void Pause();
    void Resume();
    void Menu();
    void Upgrades();
    void Restart();
    void NextLevel();
    void RateUs();
    void Win();
    void Lose();

    // Traction and braking.
    void CalkulateSpeed();
    void Motion();
    void ChangeSpeed(eng::Slider* speed_slider);
    void ChangeBrake(eng::Slider* brake_slider);
    void ChangeDirection(SwitchButton* sender);

    // Route following.
    void SelectNextWP();
    void next_target();
    void LastWPInNode();
    eng::Routine StartRandomTrain(eng::Ref<SubwayNode> node_to_ride);

    // Station stop and doors.
    void CheckStopOnStation();
    void PlayerStopedOnStation();
    void StationReached();
    void LeaveStation();
    void OpenDoors(ToggleButton* sender);
    // The doors' closing, one second after the closing sound started.
    void DoorsClosingCompleted();
    void OnPassangerEntered(Passenger* man);

    // Cab instruments, cameras and lights.
    void Mesurers();
    void CameraUpdate();
    YawOf camera_yaw_, target_yaw_;
    void SwapCamera(int id);
    void Lights();
    void DebugMethod();

    // Brake squeal and running noise.
    void Sounds();

    // The stop sign the train will stop at next: of the station it is in, or of the one in
    // the node ahead, within `reach` metres along the rails, with the distance along the
    // rails to it (negative once the head has passed it). The strip map's measure.
    bool NextStopSign(float reach, Station*& station, float& distance) const;

private:
    // The screen-sleep setting before the ride asked for the screen to stay on, given back
    // when the ride ends.
    int sleep_timeout_before_ = 0;
    bool kept_screen_on_ = false;
    SubwayNode* FirstStationNode() const;
    // Moves t1 (and t2, ind with it) to the point of the start segment across from the start
    // station's stop sign.
    void StandAtStopSign(const std::vector<eng::Vector3>& W, const eng::Transform& nt);
    // Makes at load what the line's stations and the train's doors would make on the
    // first pass (figures, room, routine frames).
    void WarmUpStations();
    void RequestInterstitial();
    void SetTimeScaleAndPause(bool held);
    // Holds the ride while a full-screen ad shows and gives it back when the ad has gone,
    // if it was running when the ad came.
    void FollowAds();
    // Gives the clock back and loads the scene at the end of the frame; the ride does
    // nothing more meanwhile.
    void LeaveRide(const char* scene);
    // The distance from the head to the station's stop sign of the travel direction, and
    // whether the sign is behind the head. False without a sign.
    bool StopSign(const Station& st, float& distance, bool& behind) const;
    void ReportSignSkipped(Station& st);
    void EmitRideStart();
    bool TargetBehindHead() const;
    // The most waypoints one choice of target passes over (see SelectNextWP).
    static constexpr int kMaxWaypointsPassedOver = 1000;

    bool leaving_ = false;
    bool held_by_ad_ = false;
    bool resume_after_ad_ = false;
    // The train stands where the ride put it, at the start station's sign, and has not
    // moved yet.
    bool standing_at_start_ = false;
    bool sign_skipped_reported_ = false;  // at the current station visit
    bool stopped_this_visit_ = false;
    eng::Ref<Station> boarding_station_;

    // The rails behind the head at the start, nearest first (world points).
    std::vector<eng::Vector3> RailsBehindHead() const;
    // The index of t2's waypoint in the current node's waypoints for the travel direction.
    int t2_index_ = 0;
    void SetTarget(const std::vector<eng::Vector3>& W, int index);
    TrackAhead::Head HeadOnTrack() const;
    // Along the rails to the stop sign of `st` for the direction `st_revers`.
    bool DistanceToStopSign(const TrackAhead::Head& head, const Station& st, bool st_revers,
                            float& distance) const;
    // The strip map and the stop aid ask for the same lengths along the rails every frame.
    mutable TrackLengths track_lengths_;
    // ... and the same distances to a sign, from the same place, more than once.
    mutable StopSignMemo sign_memo_;
    // The first of the station the train is in and the one in the node ahead whose stop
    // sign lies from `behind` to `reach` metres ahead along the rails.
    bool StopSignWithin(const TrackAhead::Head& head, float behind, float reach, Station*& station,
                        bool& st_revers, float& distance) const;
    // The strip map follows the stop sign of the station marked, or marks the next one.
    void StripMap(Minimap& map);
    eng::Ref<Station> map_station_;
    bool map_revers_ = false;

    // The doors button asked the doors to close: the closing sound's routine, which closes
    // them when it ends. Empty when no closing is waiting.
    eng::RoutineHandle closing_doors_{};
    void StartClosingDoors();
    void CancelClosingDoors();
    // The passengers of the station the train stands at set off toward its doors.
    void SendPassengersToTheDoors();
};

}  // namespace metro
