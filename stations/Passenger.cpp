#include "stations/Passenger.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Transform.h"
#include "stations/FigurePool.h"

namespace metro {

void Passenger::SetGoing(bool value) {
    going = value;
    if (value) SetUpdating(true);
    eng::Animator* a = anim.get();
    if (a && a->runtimeAnimatorController()) a->SetFloat("speed", value ? speed * 0.5f : 0.0f);
}

bool Passenger::HaveTimeToEnter() const {
    const eng::GameObject* figure = passanger.get();
    const std::size_t n = waypoints.size();
    if (!figure || n < 2) return false;  // no path to the train yet
    const eng::Vector3 last = waypoints[n - 1];
    return eng::Vector3::Distance(figure->transform().position(), last) <
           eng::Vector3::Distance(waypoints[n - 2], last);
}

bool Passenger::WP_Reached() const {
    const eng::GameObject* figure = passanger.get();
    const eng::GameObject* marker = target.get();
    return figure && marker &&
           eng::Vector3::Distance(figure->transform().position(), marker->transform().position()) <=
               change_wp_dist;
}

bool Passenger::Last_WP() const {
    return std::size_t(wp_id) + 1 == waypoints.size();
}

namespace {

// A figure back from the pool still runs the controller it walked with: it starts over as a
// new copy would, in the default state with every parameter at its default.
void Restart(eng::Animator& a, const eng::AnimatorController& c) {
    using Type = eng::AnimatorController::ParameterType;
    for (const eng::AnimatorController::Parameter& p : c.parameters) {
        switch (p.type) {
            case Type::Float:
                a.SetFloat(p.name, p.floatValue);
                break;
            case Type::Int:
                a.SetInteger(p.name, p.intValue);
                break;
            case Type::Bool:
                a.SetBool(p.name, p.boolValue);
                break;
            case Type::Trigger:
                a.ResetTrigger(p.name);
                break;
        }
    }
    const int state = c.DefaultStateIndex();
    if (state >= 0) a.Play(c.states[std::size_t(state)].name, 0.0f);
}

}  // namespace

void Passenger::PutFigureAway() {
    eng::GameObject* figure = passanger.get();
    passanger = nullptr;
    anim = nullptr;
    if (!figure) return;
    if (const eng::GameObject* model = figure_model_.get())
        FigurePool::Shared().Give(*model, *figure);
    else
        eng::Destroy(*figure);  // its model is gone: nobody will ask for this figure again
}

void Passenger::Init(const eng::GameObject& model,
                     std::shared_ptr<eng::AnimatorController> anim_controller) {
    // A platform prepared again in the same ride replaces the figure still standing here.
    PutFigureAway();
    eng::GameObject& figure = FigurePool::Shared().Take(model, transform());
    figure_model_ = &model;
    transform().Rotate(eng::Vector3(0.0f, eng::Random::Range(0.0f, 360.0f), 0.0f));
    passanger = &figure;
    anim = figure.GetComponentInChildren<eng::Animator>(true);
    if (eng::Animator* a = anim.get(); a && anim_controller) {
        if (a->runtimeAnimatorController() == anim_controller)
            Restart(*a, *anim_controller);
        else
            a->SetRuntimeAnimatorController(std::move(anim_controller));
    }
    start_position = transform().position();
    returning = false;
    reached = false;
    going = false;
}

void Passenger::Aim(eng::Vector3 point) {
    eng::GameObject* marker = target.get();
    eng::GameObject* figure = passanger.get();
    if (!marker || !figure) return;
    marker->transform().SetPosition(point);
    figure->transform().LookAt(marker->transform());
}

void Passenger::Go() {
    if (!passanger || waypoints.empty()) return;  // nobody to walk, or nowhere to go
    wp_id = 0;
    Aim(waypoints[0]);
    SetGoing(true);
    going_time = 0.0f;
    queue_event_casted = false;
    returning = false;
}

void Passenger::GoBack() {
    wp_id = 0;
    Aim(start_position);
    returning = true;
}

void Passenger::Clear() {
    PutFigureAway();
}

void Passenger::Update() {
    if (!going) {
        // Standing: nothing to do until sent off (SetGoing), so the frame loop passes it by.
        SetUpdating(false);
        return;
    }
    QueueCheck();
    eng::GameObject* figure = passanger.get();
    const eng::GameObject* marker = target.get();
    if (!figure || !marker) return;
    // Steer afresh every frame, and never step past the marker. Heading once per point and
    // then walking blind lets the small rounding of every step (large, far from the world's
    // origin) add up into a miss of more than the arrival radius, and a step longer than
    // the radius can jump over it: either way the walker would go on forever.
    eng::Transform& t = figure->transform();
    const eng::Vector3 to = marker->transform().position() - t.position();
    const float left = to.magnitude();
    const float step = speed * eng::Time::deltaTime();
    if (left > 1e-4f) t.LookAt(marker->transform());
    if (step >= left)
        t.SetPosition(marker->transform().position());
    else if (step > 0.0f)
        t.SetPosition(t.position() + to * (step / left));
    if (WP_Reached()) OnWayPoint();
}

void Passenger::QueueCheck() {
    going_time += eng::Time::deltaTime();
    if (!queue_event_casted && going_time >= queue_time && QueueEvent.subscriberCount() > 0) {
        queue_event_casted = true;
        QueueEvent.Invoke(this);
    }
}

void Passenger::OnWayPoint() {
    if (returning) {
        SetGoing(false);
        returning = false;
    } else if (!Last_WP()) {
        NextWP();
    } else {
        SetGoing(false);
        reached = true;
        OnFinished.Invoke(this);
    }
}

void Passenger::NextWP() {
    ++wp_id;
    Aim(waypoints[std::size_t(wp_id)]);
}

}  // namespace metro
