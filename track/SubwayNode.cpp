#include "track/SubwayNode.h"

namespace metro {

const std::vector<eng::Vector3>& SubwayNode::Empty() {
    static const std::vector<eng::Vector3> empty;
    return empty;
}

void SubwayNode::Update() {
    // The overlay is drawn through the engine's debug lines (authoring view only).
}

}  // namespace metro
