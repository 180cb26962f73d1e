#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "track/DataError.h"
#include "track/SubwayNode.h"
#include "track/TrackStorage.h"

namespace metro::content {

// The game's track piece templates, in the generator's order (stored lines index these
// arrays, so the order never changes):
//   tunnels  1 TunnelShort       straight, 560 m
//            2 TunnelLong        straight, 660 m, the oncoming train runs here (log "5")
//            3 TunnelCurveLeft   a 20 degree left-hand curve, 600 m
//            4 TunnelLeadIn      straight, 600 m: the first and last tunnel of every line
//            5 TunnelCurveRight  a 20 degree right-hand curve, 600 m
//   stations 1 StationSide       side platforms (platform on the right), 200 m
//            2 StationIsland     an island platform between the tracks (on the left), 200 m
//   end      EndLoop             the end of the line: a turning loop in a hall, with a
//                                buffer stop on a short siding
// Each template has its own rail data, filled from data/rails/<name>.json.
class TrackTemplates {
public:
    // One template and what the rail walk needs to know about it.
    struct Piece {
        eng::Ref<SubwayNode> node;
        std::string name;
        // Design lengths of the two tracks, from the start of the walk's track to its end.
        float direct_length = 0.0f;
        float revers_length = 0.0f;
    };

    // Builds every template under an inactive holder "TrackTemplates" (under `parent`, or
    // at the scene's root). The templates themselves are active, so copies of them are.
    // Beside the holder goes a NameBoardPainter, which draws the station name boards of the
    // line loaded at start-up in the first frame.
    static TrackTemplates Build(eng::Transform* parent = nullptr);

    eng::Ref<eng::GameObject> holder;
    std::vector<eng::Ref<SubwayNode>> tunnels;
    std::vector<eng::Ref<SubwayNode>> stations;
    eng::Ref<SubwayNode> finish;
    // Every template: tunnels, stations, the end piece.
    std::vector<Piece> pieces;

    TemplateCounts Counts() const;
    // The templates' names and counts without building them (the order of `pieces`).
    static const std::vector<std::string>& Names();
    static TemplateCounts KindCounts();
    static std::string RailsPath(const std::string& data_dir, const std::string& name);
    // Reads every template's rail file into its rail data; the first problem stops it.
    bool LoadRails(const std::string& data_dir, DataError& error) const;
    // The same files read by name into `rails`, with nothing built (the game's data check).
    static bool ReadRails(const std::string& data_dir,
                          std::map<std::string, RailData, std::less<>>& rails, DataError& error);
};

}  // namespace metro::content
