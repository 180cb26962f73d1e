#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "track/SubwayNode.h"

namespace metro {

// Holder of a line put together by hand in a scene. At start it lists every active node on
// its own object and below, in hierarchy order. Rides use the generator's lines instead.
class Subway : public eng::Behaviour {
public:
    bool direct = true;
    std::vector<eng::Ref<SubwayNode>> nodes;

    void Start() override;
};

}  // namespace metro
