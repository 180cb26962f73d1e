#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "track/RailData.h"

namespace metro {

// An authoring leftover: it names rail data and a file but saves and loads nothing. Rail
// files are written by metrocab-author (TrackStorage).
class SubwayDataParser : public eng::Behaviour {
public:
    std::vector<std::shared_ptr<RailData>> data;
    std::string file = "data_json";

    void Save() {}
    void Load() {}
};

}  // namespace metro
