#include "audio/SoundController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace metro {

void SoundController::Play(const eng::Ref<eng::AudioSource>& source) {
    if (eng::AudioSource* s = source.get()) s->Play();
}

void SoundController::SetVolume(const eng::Ref<eng::AudioSource>& source, float volume) {
    if (eng::AudioSource* s = source.get()) s->SetVolume(volume);
}

void SoundController::OpenDoors() {
    StartCoroutine(cr_OpenDoors());
}

void SoundController::CloseDoors(std::function<void()> close_doors_methos) {
    StartCoroutine(cr_CloseDoors(std::move(close_doors_methos)));
}

void SoundController::EnterStation() {
    StartCoroutine(cr_LeaveTunnel());
    on_station = true;
    // One ambience at a time: a station entered straight after another restarts it.
    if (ambience_) StopCoroutine(ambience_);
    ambience_ = StartCoroutine(cr_OnStation());
}

void SoundController::LeaveStation() {
    on_station = false;
    if (ambience_) StopCoroutine(ambience_);
    ambience_ = {};
    if (eng::AudioSource* s = random_station.get()) s->Stop();
    StartCoroutine(cr_EnterTunnel());
}

void SoundController::Start() {
    paused_.assign(ride_sounds.size(), 0);
}

void SoundController::Update() {
    // The ride is held exactly when the game clock stands: the pause screen, an ad, a
    // tutorial panel and the result screens all stop it.
    if (!over_) Hold(eng::Time::timeScale() == 0.0f);
    if (held_) return;
    const float dt = eng::Time::deltaTime();
    Murmur(dt);
    RailJoints(dt);
}

void SoundController::Murmur(float dt) {
    eng::AudioSource* s = murmur.get();
    if (!s) return;
    // In over the same 2.5 s as the tunnel's fade; out within a second of the departure, as
    // the platform falls behind.
    const float target = on_station ? murmur_volume : 0.0f;
    const float step = murmur_volume / (on_station ? 2.5f : 0.8f) * dt;
    const float v = s->volume();
    if (v != target)
        s->SetVolume(v < target ? std::min(target, v + step) : std::max(target, v - step));
}

void SoundController::RailJoints(float dt) {
    const float v = std::fabs(speed);
    travelled_ += v * dt;
    if (travelled_ < joint_spacing) return;
    travelled_ = std::fmod(travelled_, joint_spacing);
    eng::AudioSource* s = rail_joint.get();
    if (!s || v < 1.0f) return;
    const float k = std::min(1.0f, v / joint_full_speed);
    s->SetVolume(0.2f + 0.6f * k);
    s->SetPitch(0.85f + 0.3f * k);
    s->Play();
}

void SoundController::Hold(bool held) {
    if (held == held_) return;
    held_ = held;
    if (paused_.size() != ride_sounds.size()) paused_.assign(ride_sounds.size(), 0);
    for (std::size_t i = 0; i < ride_sounds.size(); ++i) {
        eng::AudioSource* s = ride_sounds[i].get();
        if (!s) continue;
        if (held) {
            paused_[i] = s->isPlaying() ? 1 : 0;
            if (paused_[i]) s->Pause();
        } else if (paused_[i]) {
            paused_[i] = 0;
            s->UnPause();
        }
    }
}

void SoundController::RideOver() {
    over_ = true;
    held_ = true;
    // The door routine stays: its closing call still comes (the ride never runs again).
    if (ambience_) StopCoroutine(ambience_);
    ambience_ = {};
    for (const eng::Ref<eng::AudioSource>& source : ride_sounds)
        if (eng::AudioSource* s = source.get()) s->Stop();
    std::fill(paused_.begin(), paused_.end(), 0);
}

eng::Routine SoundController::cr_OpenDoors() {
    Play(doors_open);
    co_await eng::WaitForSeconds{1.0f};
}

eng::Routine SoundController::cr_CloseDoors(std::function<void()> close_doors_methos) {
    Play(doors_close);
    co_await eng::WaitForSeconds{1.0f};
    if (close_doors_methos) close_doors_methos();
}

eng::Routine SoundController::cr_OnStation() {
    co_await eng::WaitForSeconds{float(eng::Random::Range(3, 4))};
    for (;;) {
        // Only in the station: a train that drove through is in the tunnel by now.
        if (!on_station) break;
        Play(random_station);
        co_await eng::WaitForSeconds{float(eng::Random::Range(10, 14))};
        if (!on_station) break;
    }
    ambience_ = {};
}

eng::Routine SoundController::cr_EnterTunnel() {
    float i = 0.0f;
    SetVolume(tunnel, 0.0f);
    co_await eng::NextFrame{};
    for (;;) {
        i += eng::Time::deltaTime() / 5.0f;
        if (!(i < 0.5f)) break;
        SetVolume(tunnel, i);
        co_await eng::NextFrame{};
    }
}

eng::Routine SoundController::cr_LeaveTunnel() {
    float i = 0.5f;
    SetVolume(tunnel, 0.5f);
    co_await eng::NextFrame{};
    for (;;) {
        i -= eng::Time::deltaTime() / 5.0f;
        if (!(i > 0.0f)) break;
        SetVolume(tunnel, i);
        co_await eng::NextFrame{};
    }
}

}  // namespace metro
