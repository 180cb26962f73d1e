#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Json.h"
#include "track/DataError.h"
#include "track/RailData.h"
#include "track/SubwayData.h"

namespace metro {

// How many templates of each kind the generator has; stored template ids must fit them.
struct TemplateCounts {
    int stations = 0;
    int tunnels = 0;
};

// The most a data file may hold: far beyond any authored line, small enough that a damaged
// or hostile file is refused with a clear message before it costs minutes or gigabytes.
struct TrackLimits {
    static constexpr std::size_t kFileBytes = 16 << 20;
    static constexpr std::size_t kLines = 1000;
    static constexpr std::size_t kPiecesPerLine = 100000;
    static constexpr std::size_t kWayPoints = 100000;  // each direction of a rail
    // Metres from the centre on any axis, for piece positions and rail waypoints: beyond it a
    // float no longer places the train to the centimetre.
    static constexpr float kWorld = 200000.0f;
    static constexpr float kAngle = 36000.0f;  // degrees, piece rotations
};

// The files of data/: rails/<template>.json (one RailData) and lines.json (the catalogue),
// UTF-8 JSON with the fields in their declared order. Reading checks everything a ride
// relies on and names the file, the line and the field of the first problem.
class TrackStorage {
public:
    // {"DirectWayPoints":[[x,y,z],...], "ReversWayPoints":[...], "way_length":..., "log":"..."}
    static eng::Json ToJson(const RailData& rails);
    // Both arrays hold at least two points of three numbers inside the world.
    static bool FromJson(const eng::Json& json, const std::string& file, RailData& out,
                         DataError& error);

    // {"Lines":[{"Name":..., "stations":[...], "Nodes":[{"type":..., "id":..., "inversed":...,
    //  "position":[x,y,z], "rotation":[x,y,z]}, ...]}, ...]}
    static eng::Json ToJson(const SubwayData& catalogue);
    // At least one line; names unique and not empty; every line starts and ends with an end
    // piece (and has none in between), has at least one station, as many station names as
    // station pieces, template ids within `counts`, and positions inside the world.
    static bool FromJson(const eng::Json& json, const std::string& file,
                         const TemplateCounts& counts, SubwayData& out, DataError& error);

    // The file's text parsed as JSON; a missing file, one that is not a regular file or is
    // larger than TrackLimits::kFileBytes, and a syntax error are errors.
    static bool ReadJson(const std::string& path, eng::Json& out, DataError& error);
    static bool ReadRailData(const std::string& path, RailData& out, DataError& error);
    static bool ReadSubwayData(const std::string& path, const TemplateCounts& counts,
                               SubwayData& out, DataError& error);
    // Replaces the file atomically (a temporary file renamed over it) with the value's
    // stable text, making missing folders.
    static bool WriteJson(const std::string& path, const eng::Json& value, DataError& error);
};

}  // namespace metro
