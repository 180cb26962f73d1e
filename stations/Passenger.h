#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace eng {
class Animator;
class AnimatorController;
}  // namespace eng

namespace metro {

// One waiting figure on a platform and the little steering routine that walks it along a
// path of world points into the train. Its own object marks where it waits; the figure
// (a copy of a passenger model, from the FigurePool) is a child of it and is what moves and
// turns.
class Passenger : public eng::Behaviour {
public:
    eng::Event<Passenger*> QueueEvent;    // once per walk, when the walk reaches queue_time
    eng::Event<Passenger*> OnFinished;    // on arrival at the last point of the path
    eng::Ref<eng::GameObject> passanger;  // the figure
    std::vector<eng::Vector3> waypoints;  // the path, world positions, set by the spot
    float queue_time = 1.0f;
    eng::Ref<eng::GameObject> target;  // marker at the current destination; the figure faces it
    float speed = 1.0f;                // metres per second
    bool going = false;
    float change_wp_dist = 0.5f;  // arrival radius
    eng::Ref<eng::Animator> anim;
    std::int32_t wp_id = 0;
    float going_time = 0.0f;
    bool queue_event_casted = false;
    eng::Vector3 start_position{};
    bool returning = false;
    bool reached = false;

    bool Going() const { return going; }
    // Also drives the figure's walking animation: "speed" is speed × 0.5 while walking.
    void SetGoing(bool value);
    bool Reached() const { return reached; }
    // On the last leg: closer to the last point than the last two points are to each other.
    bool HaveTimeToEnter() const;
    bool WP_Reached() const;
    bool Last_WP() const;

    // Shows a copy of `model` here, facing a random direction, ready to walk. A figure still
    // standing here goes back to the pool first.
    void Init(const eng::GameObject& model,
              std::shared_ptr<eng::AnimatorController> anim_controller);
    void Go();
    void GoBack();
    // Removes the figure after boarding (back to the pool); the passenger's own object and
    // state remain.
    void Clear();

    void Update() override;
    void QueueCheck();
    void OnWayPoint();
    void NextWP();

private:
    void Aim(eng::Vector3 point);
    void PutFigureAway();

    eng::Ref<const eng::GameObject> figure_model_;  // the model `passanger` is a copy of
};

}  // namespace metro
