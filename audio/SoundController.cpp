#include "audio/SoundController.h"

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
    StartCoroutine(cr_EnterTunnel());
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
        Play(random_station);
        if (!on_station) break;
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
