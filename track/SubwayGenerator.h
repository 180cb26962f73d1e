#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "track/SubwayData.h"
#include "track/SubwayNode.h"
#include "track/SubwayNodeGenerationData.h"

namespace metro {

// Builds a line of the catalogue under `destination` from piece templates, and while
// authoring lays new lines out of the templates and stores them in the catalogue.
//
// A new piece is chained to the one before it by turning and moving it so that its
// "EnterKey" anchor lands on the previous piece's "ExitKey" with the same orientation
// (a piece laid turned about first swaps its two anchors). Stored lines hold absolute
// placements, so loading a line never chains anything.
//
// Authoring mistakes (an unknown line, a template number out of range, a piece without
// anchors, too few station names...) are logged as errors and stop the operation.
class SubwayGenerator : public eng::Behaviour {
public:
    std::shared_ptr<SubwayData> DATA;
    // Template arrays; their order is part of the stored data (records index them).
    std::vector<eng::Ref<SubwayNode>> tunnels;
    std::vector<eng::Ref<SubwayNode>> stations;
    eng::Ref<SubwayNode> finish;
    // The line's parent: every piece is made its child, in line order.
    eng::Ref<eng::GameObject> destination;
    // The pieces of the current layout in line order, without the end pieces; none after
    // Clear.
    std::optional<std::vector<eng::Ref<SubwayNode>>> subway;
    eng::Ref<SubwayNode> finish1;
    eng::Ref<SubwayNode> finish2;

    bool Finilized() const { return bool(finish1) && bool(finish2); }

    // Builds line number `id` (1-based) / the line of that name. False (logged) when the
    // catalogue has no such line or a record does not fit the templates.
    bool Load(int id);
    bool Load(std::string_view line_name);
    // Links the children of `destination` by sibling order: inner pieces to their siblings,
    // each end piece's prev and next to its only neighbour.
    bool LinkNodes();
    static bool LinkNodes(eng::Transform& parent);

    // Lays template number `id` (1-based) of `source` after the last piece, turned about
    // when `invers` (ignored for the first piece). Null when it cannot.
    SubwayNode* Add(int id, bool invers, const std::vector<eng::Ref<SubwayNode>>& source);
    // A copy of `source[id]` (0-based), the last child of `destination`, active.
    SubwayNode* Create(int id, const std::vector<eng::Ref<SubwayNode>>& source);
    // Puts an end piece before the first and after the last piece.
    bool Finilize();
    // Tunnel 4, then for each name a station and three random tunnels (each turned about
    // with probability one half) between stations, tunnel 4, end pieces. Draws from the
    // shared eng::Random.
    bool GenerateRandomLine(const std::vector<std::string>& station_names);
    // Destroys every child of `destination` at once.
    void Clear();
    // Stores the layout under `destination` as the line of that name (replacing its
    // records in place, or appending a new line), then links it.
    bool Save(std::string_view line_name);
    SubwayNodeGenerationData archive(const SubwayNode& node) const;
    bool SetStations(std::string_view line, const std::vector<std::string>& stations);

private:
    static eng::Transform* Anchor(SubwayNode& node, std::string_view name);
    // Turns and moves N so that its anchor E lands on X with X's orientation.
    static void Attach(SubwayNode& N, eng::Transform& X, eng::Transform& E);
};

}  // namespace metro
