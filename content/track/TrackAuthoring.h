#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/track/TrackTemplates.h"
#include "engine/core/Json.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Transform.h"
#include "track/DataError.h"
#include "track/SubwayData.h"

namespace metro::content {

// The authoring steps behind metrocab-author, in-process so that tests can run them: the
// rail walk over every template, the layout of the game's lines, the layout of a line from
// markers, and the checks of data/. Each needs a live eng::Runtime.
class TrackAuthoring {
public:
    // Walks both tracks of every template with a Locator, the direct track from its entry
    // end and the reverse track from its exit end, and stores the results in the templates'
    // rail data with RailData::Write. False, with the reason, when a walk stops short.
    static bool ExtractRails(const TrackTemplates& templates, std::string& error);
    // The text of every template's rail file, by file path under `data_dir`.
    static std::map<std::string, std::string> RailFiles(const TrackTemplates& templates,
                                                        const std::string& data_dir);

    // Lays out every line of GameLines with the line generator's random layout, drawing from
    // eng::Random seeded with `seed`, and saves them in order into a new catalogue.
    static bool LayOutLines(const TrackTemplates& templates, std::uint64_t seed, SubwayData& out,
                            std::string& error);

    // Lays a line out from a marker file with the node layout tool and saves it into
    // `catalogue` (replacing a line of the same name). The file:
    //   {"Name": "...", "stations": ["...", ...],
    //    "ends": [{"position": [x,y,z], "rotation": [x,y,z]}, {...}],
    //    "tunnels": [{"name": "T4", "position": [...], "rotation": [...]}, ...],
    //    "station_markers": [{"name": "S1", "position": [...], "rotation": [...]}, ...]}
    // A marker's name carries the template's number (from 1) as its second character.
    static bool LayOutFromMarkers(const TrackTemplates& templates, const eng::Json& markers,
                                  const std::string& file, SubwayData& catalogue, DataError& error);

    // Builds line `number` (1-based) of `catalogue` under a new object and checks that the
    // rails run on across every joint, in both directions: the last waypoint of a piece and
    // the first of the next lie within `tolerance`. Reports the first joint that does not.
    static bool CheckJoints(const TrackTemplates& templates, const SubwayData& catalogue,
                            int number, float tolerance, std::string& problem,
                            float* widest = nullptr);

    // Along the rails of line `number`, from each station's stop sign to the next one's, in
    // line order (going direct) or against it (going reverse): one distance per hop.
    static std::vector<float> HopDistances(const TrackTemplates& templates,
                                           const SubwayData& catalogue, int number, bool revers);

    // The whole of data/: every template's rail file, lines.json, and the joints of every
    // line. Stops at the first problem.
    static bool Validate(const TrackTemplates& templates, const std::string& data_dir,
                         DataError& error);
    // A catalogue's JSON as the game would read it from `path`, checked as Validate checks
    // lines.json: the game's own loading rules, every mission's stations on line 1 and the
    // joints of every line (over the rails the templates hold). Stops at the first problem.
    static bool CheckCatalogue(const TrackTemplates& templates, const eng::Json& json,
                               const std::string& path, DataError& error);

    // The largest gap allowed between two pieces' rails.
    static constexpr float kJointTolerance = 1.5f;
};

}  // namespace metro::content
