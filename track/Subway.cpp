/*
 * Rebuilds the node list, so a repeated Start adds no duplicates.
 */
#include "track/Subway.h"

namespace metro {

void Subway::Start() {
    nodes.clear();
    for (SubwayNode* n : gameObject().GetComponentsInChildren<SubwayNode>(false))
        nodes.emplace_back(n);
}

}  // namespace metro
