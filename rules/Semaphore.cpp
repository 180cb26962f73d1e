/*
 * Runs the free ride's signal. Activate draws a random offset, builds a new SemaphoreModel from
 * colors and switches the object on. From then on Update ticks the model, hands its colour to the
 * lamps and reports when the train is past, until Hide clears active.
 */
#include "rules/Semaphore.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "rules/TextFormat.h"

namespace metro {

Semaphore::SemaphoreModel::SemaphoreModel(std::span<const SemaphoreColor> colors, float offset) {
    for (const SemaphoreColor& c : colors) {
        if (count_ == kMaxPhases) break;
        queue_[count_++] = c;
    }
    time = count_ ? queue_[0].time : 0.0f;
    if (count_ == 0 || offset <= 0.0f) return;
    int calls = 0;
    // An offset of 20.5 makes 21 ticks: the 20 s of red run out on the 20th, and the last leaves
    // 14 s of green.
    do {
        Tick(1.0f);
        ++calls;
    } while (float(calls) < offset);
}

void Semaphore::SemaphoreModel::Tick(float t) {
    time -= t;
    if (time <= 0.0f) {
        Swap();
        // The new phase gets its full time, and one call moves on by one phase at most, however
        // large t is.
        time = count_ ? queue_[front_].time : 0.0f;
    }
}

void Semaphore::SemaphoreModel::Swap() {
    if (count_) front_ = (front_ + 1) % count_;
}

void Semaphore::Activate(eng::Transform& player_, float time) {
    const float offset = eng::Random::Range(0.0f, time);
    model = SemaphoreModel(colors, offset);
    player = &player_;
    gameObject().SetActive(true);
    active = true;
}

void Semaphore::Hide() {
    active = false;
    gameObject().SetActive(false);
    if (eng::GameObject* ind = Indicator.get()) ind->SetActive(false);
}

bool Semaphore::Overlaped() const {
    const eng::Transform* p = player.get();
    // The signal's position is taken into the train's own space, where a negative z lies behind
    // it.
    return p && p->InverseTransformPoint(transform().position()).z < 0.0f;
}

void Semaphore::Update() {
    eng::Transform* p = player.get();
    if (!p || !active) return;
    eng::Transform& self = transform();
    self.LookAt(p->position());
    const float distance = eng::Vector3::Distance(p->position(), self.position());
    SetNumberText(label.get(), static_cast<long long>(distance), {}, " m");
    if (eng::GameObject* ind = Indicator.get()) ind->SetActive(distance < distance_to_show);
    const float dt = eng::Time::deltaTime();
    model.Tick(dt);
    const eng::Color c = model.CurrentColor();
    if (eng::Image* lamp = Light.get()) lamp->SetColor(c);
    for (const auto& l : lights)
        if (eng::Light* light = l.get()) light->SetColor(c);
    if (eng::Image* lamp = Light.get()) {
        eng::GameObject& lamp_go = lamp->gameObject();
        // On yellow the lamp flips about once a second, each time sec runs out.
        if (c == colors[2].color) {
            sec -= dt;
            if (sec < 0.0f) {
                lamp_go.SetActive(!lamp_go.activeSelf());
                sec = 1.0f;
            }
        } else {
            // A blink may have ended with the lamp off, so the other colours switch it back on.
            lamp_go.SetActive(true);
        }
    }
    // Fires on every update while the signal is behind the train, not just once; Hide ends it.
    if (Overlaped()) OnOverlap.Invoke(c == colors[0].color);
}

}  // namespace metro
