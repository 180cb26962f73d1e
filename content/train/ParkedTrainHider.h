#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace metro::content {

// The ride keeps the oncoming train at the world's origin between its runs, and the line
// is laid out from there: a train left standing at the origin would block the first
// tunnel's other track (and cut through the player's train starting beside it). This hides
// the train's cars while it stands there and shows them again as soon as it is sent off.
class ParkedTrainHider : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> cars;  // everything of the train that shows

    void Start() override { Update(); }
    void Update() override;
    static bool Parked(const eng::Transform& train);
};

}  // namespace metro::content
