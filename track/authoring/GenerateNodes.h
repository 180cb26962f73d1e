#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "track/SubwayNode.h"

namespace metro {

// Authoring: turns a hand-made layout of marker objects into a linked line. Each marker
// under `tunnels_parent` / `stations_parent` names its template by the digit in the second
// character of its name (1-based); the end pieces are already under `destination`.
// Errors (a bad marker name, no start piece) are logged and stop the operation.
class GenerateNodes : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> stations_parent;
    eng::Ref<eng::GameObject> tunnels_parent;
    eng::Ref<eng::GameObject> start_object;
    eng::Ref<eng::GameObject> destination;
    std::vector<eng::Ref<SubwayNode>> tunnel_prefabs;
    std::vector<eng::Ref<SubwayNode>> stations_prefabs;

    bool GenerateMapNodes();
    bool GenerateTunnels();
    bool GenerateStations();
    // Start at the first end piece under `destination`, order by nearest neighbour, link.
    bool Indexate();
    bool SortNodes();
    bool LinkNodes();
    // The candidate nearest to `source` that is neither `source` nor used; on equal
    // distances the earlier one; null when none is left.
    static eng::GameObject* GetNearestObject(const eng::GameObject& source,
                                             const std::vector<eng::GameObject*>& collection,
                                             const std::vector<eng::GameObject*>& used);
    // An empty "Node<id>" under `destination` holding a copy of `source` named "Object".
    eng::GameObject* CreateNode(const eng::GameObject& source, int id);
    void Clear();

private:
    bool Replace(eng::GameObject* parent, const std::vector<eng::Ref<SubwayNode>>& prefabs,
                 const char* name);
};

}  // namespace metro
