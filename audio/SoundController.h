#pragma once
#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace metro {

// Sequences the ride's sounds with its events: the door sounds (the closing one times the
// doors' closing), the tunnel noise fading out in stations and back in tunnels, and the
// station ambience. Every wait is on the game clock, so a held ride holds its sounds'
// timing too.
class SoundController : public eng::Behaviour {
public:
    eng::Ref<eng::AudioSource> doors_open;
    eng::Ref<eng::AudioSource> doors_close;
    eng::Ref<eng::AudioSource> doors_open_announce;   // kept with the scene; not played
    eng::Ref<eng::AudioSource> doors_close_announce;  // kept with the scene; not played
    eng::Ref<eng::AudioSource> random_station;        // ambience while in a station
    eng::Ref<eng::AudioSource> tunnel;                // looping; only its volume changes here
    bool on_station = false;
    bool train_stop = true;
    float speed = 0.0f;
    bool axelerating = false;
    float max_axelerating_speed = 0.0f;
    // The platform's crowd (looping): it swells in over the arrival's fade, up to
    // `murmur_volume`, and is gone within a second of the departure.
    eng::Ref<eng::AudioSource> murmur;
    float murmur_volume = 0.5f;
    // The wheels over the rail joints, one knock per `joint_spacing` metres driven (`speed`
    // comes from the ride), louder and brighter up to `joint_full_speed` m/s.
    eng::Ref<eng::AudioSource> rail_joint;
    float joint_spacing = 18.0f;
    float joint_full_speed = 40.0f;
    // Every sound of the ride (the ones above, the running noise, the squeal, the horn...):
    // they pause while the ride is held (pause screen, ads, the tutorial's panels) and
    // resume with it, and they all stop for good once the ride's result is on screen.
    std::vector<eng::Ref<eng::AudioSource>> ride_sounds;

    void OpenDoors();
    // The closing sound, then the callback one second of game clock later.
    void CloseDoors(std::function<void()> close_doors_methos);
    // The train entered a station: the tunnel noise fades out, the ambience starts.
    void EnterStation();
    // The train left the station: the tunnel noise fades back in, the station falls silent.
    void LeaveStation();
    // The ride's result is on screen: every ride sound stops and stays stopped.
    void RideOver();
    bool ride_over() const { return over_; }
    bool held() const { return held_; }

    void Start() override;
    void Update() override;

    eng::Routine cr_OpenDoors();
    eng::Routine cr_CloseDoors(std::function<void()> close_doors_methos);
    eng::Routine cr_OnStation();
    eng::Routine cr_EnterTunnel();
    eng::Routine cr_LeaveTunnel();

private:
    static void Play(const eng::Ref<eng::AudioSource>& source);
    static void SetVolume(const eng::Ref<eng::AudioSource>& source, float volume);
    void Hold(bool held);
    void Murmur(float dt);
    void RailJoints(float dt);
    eng::RoutineHandle ambience_;
    bool held_ = false;
    bool over_ = false;
    std::vector<unsigned char> paused_;  // per ride sound: paused by the hold
    float travelled_ = 0.0f;             // metres since the last rail joint
};

}  // namespace metro
