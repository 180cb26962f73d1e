#pragma once
#include <string>

#include "engine/core/Json.h"
#include "track/DataError.h"
#include "track/SubwayData.h"

namespace metro::content {

// The missions are ridden on line 1: a catalogue whose line 1 lacks a mission's start or
// finish station would leave that mission a ride that can never begin or end.
class MissionStations {
public:
    // True when line 1 of `catalogue` has every mission's stations; otherwise names the first
    // mission and station that it lacks, at the line 1 station list of `json` (the parsed
    // file at `path`).
    static bool Check(const SubwayData& catalogue, const eng::Json& json, const std::string& path,
                      DataError& error);
};

}  // namespace metro::content
