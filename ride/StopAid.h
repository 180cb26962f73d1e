#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace metro {

class MainController;
class Station;

// The cab's help for stopping at the sign. From `range` metres before the stop sign it
// shows "N m to stop" on a plate coloured by how near the train is (far, close, in the stop
// zone, past the sign) and a zoomed strip of the last `range` metres with the stop zone
// drawn to scale; a train standing outside the zone is told which way it is off
// ("STOP SHORT — 12 m TO GO", "PAST THE SIGN"). The distance is measured along the rails
// to the sign of the travel direction, as the strip map measures it. It only reads the ride.
class StopAid : public eng::Behaviour {
public:
    enum class State { Hidden, Far, Close, InZone, Past };

    eng::Ref<MainController> ride;
    eng::Ref<eng::GameObject> panel;        // the readout's plate, shown within range
    eng::Ref<eng::Graphic> plate;           // coloured by the state
    eng::Ref<eng::Text> readout;            // "N m to stop"
    eng::Ref<eng::GameObject> verdict_box;  // shown while standing outside the zone
    eng::Ref<eng::Text> verdict;
    eng::Ref<eng::GameObject> strip;         // the zoomed strip, shown within range
    eng::Ref<eng::RectTransform> sign_mark;  // slides down the strip toward the train
    eng::Ref<eng::RectTransform> zone_mark;  // the stop zone around the sign, to scale
    float range = 150.0f;
    float close_distance = 30.0f;  // "close" from here in
    // The strip: the train's mark stands `train_y` up from its foot; the sign's mark is
    // `near_pixels_per_metre` above it for the last `near_metres`, the rest of the range
    // shares the `height` left.
    float height = 300.0f;
    float train_y = 40.0f;
    float near_metres = 20.0f;
    float near_pixels_per_metre = 6.0f;
    eng::Color far_color{0.16f, 0.2f, 0.26f, 0.92f};
    eng::Color close_color{0.85f, 0.55f, 0.08f, 0.95f};
    eng::Color zone_color{0.12f, 0.6f, 0.22f, 0.95f};
    eng::Color past_color{0.78f, 0.14f, 0.12f, 0.95f};

    State state() const { return state_; }
    // Metres to the sign along the rails (negative: past it); 0 while hidden.
    float distance() const { return distance_; }
    // The strip's height of the sign's mark above its foot for a distance to the sign.
    float SignY(float metres) const;

    void Start() override;
    void Update() override;

private:
    void Show(bool shown);
    State state_ = State::Hidden;
    eng::Ref<Station> stopped_at_;  // the station the stop was made at, while it is near
    float distance_ = 0.0f;
    int shown_metres_ = -1;    // what the readout says, so it is rewritten only on change
    int verdict_metres_ = -2;  // the same for the verdict (-1: past the sign)
};

}  // namespace metro
