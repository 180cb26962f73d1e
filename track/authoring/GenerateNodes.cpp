/*
 * Turns marker objects into template copies under `destination`, then puts that object's children
 * into running order. The generating step must come before Indexate, which picks a start piece,
 * sorts the siblings by nearest neighbour and passes the result on for linking. The steps share
 * nothing but `start_object` and the children of `destination`, whose sibling order is the order
 * of the line. Generating again adds further copies, because only Clear removes children, and it
 * takes the end pieces with them.
 */
#include "track/authoring/GenerateNodes.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Transform.h"
#include "track/SubwayGenerator.h"

namespace metro {

namespace {

bool Fail(const std::string& text) {
    eng::Log::Error("GenerateNodes: " + text);
    return false;
}

}  // namespace

bool GenerateNodes::GenerateMapNodes() {
    // Tunnels go first, and a failure there skips the stations. Copies already made stay under
    // `destination`.
    return GenerateTunnels() && GenerateStations();
}

bool GenerateNodes::GenerateTunnels() {
    return Replace(tunnels_parent.get(), tunnel_prefabs, "Tunnel ");
}

bool GenerateNodes::GenerateStations() {
    return Replace(stations_parent.get(), stations_prefabs, "Station ");
}

bool GenerateNodes::Replace(eng::GameObject* parent,
                            const std::vector<eng::Ref<SubwayNode>>& prefabs, const char* name) {
    if (!parent) return Fail("no marker parent");
    if (!destination) return Fail("no destination");
    eng::Transform& markers = parent->transform();
    // Markers are not changed, so the count stays put while the copies are made.
    for (int i = 1; i <= markers.childCount(); ++i) {
        eng::Transform& M = markers.GetChild(i - 1);
        const std::string& marker = M.gameObject().name();
        // Only one digit is read: "T3" gives template 3 and so prefabs[2], while "T12" gives
        // template 1. Copies made for earlier markers remain when a later name is refused.
        if (marker.size() < 2 || marker[1] < '0' || marker[1] > '9')
            return Fail("marker '" + marker + "' has no template digit as its second character");
        int k = marker[1] - '0';
        // A '0' passes the digit test above but is refused here, as are numbers past the list and
        // empty slots in it.
        if (k < 1 || std::size_t(k) > prefabs.size() || !prefabs[std::size_t(k - 1)])
            return Fail("marker '" + marker + "' names template " + std::to_string(k) + " of " +
                        std::to_string(prefabs.size()));
        const SubwayNode& prefab = *prefabs[std::size_t(k - 1)];
        eng::GameObject& N = eng::Instantiate(prefab.gameObject());
        eng::Transform& n = N.transform();
        n.SetPosition(M.position());
        n.SetRotation(M.rotation());
        n.SetLocalScale(M.localScale());
        const SubwayNode* node = N.GetComponent<SubwayNode>();
        // Shifts the copy back by its source's local offset, so the marker stands for the source
        // rather than the piece root. A piece without a source stays where the marker is.
        if (node && node->source) n.Translate(-node->source->transform().localPosition());
        n.SetParent(&destination->transform(), true);
        N.SetName(name + std::to_string(i));
    }
    return true;
}

bool GenerateNodes::Indexate() {
    if (!destination) return Fail("no destination");
    eng::Transform& d = destination->transform();
    // The first Finish piece in sibling order wins. When there is none, `start_object` keeps its
    // earlier value, so a start set by hand still works.
    for (int i = 0; i < d.childCount(); ++i) {
        const SubwayNode* n = d.GetChild(i).gameObject().GetComponent<SubwayNode>();
        if (n && n->type == NodeType::Finish) {
            start_object = d.GetChild(i).gameObject();
            break;
        }
    }
    return SortNodes() && LinkNodes();
}

bool GenerateNodes::SortNodes() {
    if (!destination) return Fail("no destination");
    if (!start_object) return Fail("no piece to start from");
    eng::Transform& d = destination->transform();
    if (start_object->transform().parent() != &d)
        return Fail("the start piece '" + start_object->name() + "' is not under the destination");
    std::vector<eng::GameObject*> candidates;
    // A fixed list of pointers is needed because the loop below changes sibling indexes as it
    // goes.
    for (int i = 0; i < d.childCount(); ++i) candidates.push_back(&d.GetChild(i).gameObject());
    std::vector<eng::GameObject*> used{start_object.get()};
    start_object->transform().SetSiblingIndex(0);
    eng::GameObject* current = start_object.get();
    int n = 0;
    // Greedy chain: each search starts from the piece placed last, not from the first one. With
    // the start at 0 and others at 10 and -12, the order is 0, 10, -12. At most 200 pieces are
    // placed after the start; further children stay behind them.
    while (n < 200 && int(used.size()) < d.childCount()) {
        current = GetNearestObject(*current, candidates, used);
        if (!current) break;
        used.push_back(current);
        ++n;
        current->transform().SetSiblingIndex(n);
    }
    return true;
}

bool GenerateNodes::LinkNodes() {
    if (!destination) return Fail("no destination");
    return SubwayGenerator::LinkNodes(destination->transform());
}

eng::GameObject* GenerateNodes::GetNearestObject(const eng::GameObject& source,
                                                 const std::vector<eng::GameObject*>& collection,
                                                 const std::vector<eng::GameObject*>& used) {
    eng::GameObject* best = nullptr;
    float bestDistance = 0.0f;
    eng::Vector3 from = source.transform().position();
    for (eng::GameObject* c : collection) {
        if (!c || c == &source || std::find(used.begin(), used.end(), c) != used.end()) continue;
        float dist = eng::Vector3::Distance(from, c->transform().position());
        // The null test lets the first candidate in, as no distance could be below the initial 0.
        if (!best || dist < bestDistance) {
            best = c;
            bestDistance = dist;
        }
    }
    return best;
}

eng::GameObject* GenerateNodes::CreateNode(const eng::GameObject& source, int id) {
    if (!destination) {
        Fail("no destination");
        return nullptr;
    }
    // An id of zero or less gives the plain name "Node".
    eng::GameObject& node = eng::GameObject::Create(
        id > 0 ? "Node" + std::to_string(id) : std::string("Node"), &destination->transform());
    eng::GameObject& object = eng::Instantiate(source, &node.transform());
    object.SetName("Object");
    object.transform().SetLocalPosition(eng::Vector3::zero());
    return &node;
}

// Each child has to be gone at once, since the loop ends only when the count reaches zero.
void GenerateNodes::Clear() {
    if (!destination) return;
    eng::Transform& d = destination->transform();
    while (d.childCount() > 0) eng::DestroyImmediate(d.GetChild(d.childCount() - 1).gameObject());
}

}  // namespace metro
