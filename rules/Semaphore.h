#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/gfx/Light.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace metro {

// The free ride's signal: placed ahead of the train from time to time, it cycles red,
// green and yellow from a random point of its cycle, shows the colour on its lamps in the
// tunnel and on a lamp on screen, faces the train and shows how far away it is once the
// train is near. When the train has passed it, OnOverlap tells whether it was red.
class Semaphore : public eng::Behaviour {
public:
    // One phase of the cycle.
    struct SemaphoreColor {
        eng::Color color;
        float time = 0.0f;  // seconds the phase lasts
        SemaphoreColor() = default;
        SemaphoreColor(eng::Color color_, float time_) : color(color_), time(time_) {}
    };

    // The running cycle: a queue of phases whose front is the current one.
    class SemaphoreModel {
    public:
        static constexpr std::size_t kMaxPhases = 8;

        SemaphoreModel() = default;
        // Starts at the first phase, then advances the cycle by `offset` rounded up to whole
        // seconds.
        SemaphoreModel(std::span<const SemaphoreColor> colors, float offset);
        void Tick(float t);
        void Swap();
        eng::Color CurrentColor() const {
            return count_ ? queue_[front_].color : eng::Color::clear();
        }
        // Seconds left in the current phase.
        float time = 0.0f;

    private:
        std::array<SemaphoreColor, kMaxPhases> queue_{};
        std::size_t count_ = 0;
        std::size_t front_ = 0;
    };

    eng::Event<bool> OnOverlap;  // is_red
    eng::Ref<eng::GameObject> Indicator;
    eng::Ref<eng::Image> Light;
    eng::Ref<eng::Text> label;
    std::vector<eng::Ref<eng::Light>> lights;
    float distance_to_show = 300.0f;

    // Red 20 s, green 15 s, yellow 10 s.
    std::array<SemaphoreColor, 3> colors{
        SemaphoreColor(eng::Color(1.0f, 0.0f, 0.0f, 1.0f), 20.0f),
        SemaphoreColor(eng::Color(0.0f, 1.0f, 0.0f, 1.0f), 15.0f),
        SemaphoreColor(eng::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f), 10.0f),
    };

    // Starts the signal for the train; the cycle starts at a random point of the first
    // `time` seconds.
    void Activate(eng::Transform& player_, float time);
    void Hide();
    bool Active() const { return active; }
    // The train has passed the signal: it is behind the train's head.
    bool Overlaped() const;
    const SemaphoreModel& Model() const { return model; }
    bool IsRed() const { return model.CurrentColor() == colors[0].color; }
    bool IsYellow() const { return model.CurrentColor() == colors[2].color; }

    void Update() override;

private:
    eng::Ref<eng::Transform> player;
    bool active = false;
    float sec = 1.0f;
    SemaphoreModel model;
};

}  // namespace metro
