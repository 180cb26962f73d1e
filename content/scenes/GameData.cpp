#include "content/scenes/GameData.h"

#include "content/track/MissionStations.h"
#include "engine/core/Log.h"
#include "track/DefaultDataDir.h"
#include "track/TrackStorage.h"

namespace metro::content {

bool GameData::Load(const std::string& dir, DataError& error) {
    const std::string folder = dir.empty() ? DefaultDataDir() : dir;
    // Only the data is read here: the templates' meshes are built when a ride needs them.
    std::map<std::string, RailData, std::less<>> rails;
    bool ok = TrackTemplates::ReadRails(folder, rails, error);
    // The missions are checked against the lines here, as the authoring tool does, so that
    // a mission that could never start or end is refused before any ride.
    auto catalogue = std::make_shared<SubwayData>();
    const std::string lines = folder + "/lines.json";
    eng::Json json;
    if (ok)
        ok = TrackStorage::ReadJson(lines, json, error) &&
             TrackStorage::FromJson(json, lines, TrackTemplates::KindCounts(), *catalogue, error) &&
             MissionStations::Check(*catalogue, json, lines, error);
    if (!ok) return false;
    dir_ = folder;
    rails_ = std::move(rails);
    catalogue_ = std::move(catalogue);
    return true;
}

bool GameData::ApplyRails(const TrackTemplates& templates) {
    if (!Loaded()) {
        DataError error;
        if (!Load(std::string(), error)) {
            eng::Log::Error("The game's data can't be read: " + error.ToString());
            return false;
        }
    }
    for (const TrackTemplates::Piece& piece : templates.pieces) {
        SubwayNode* n = piece.node.get();
        auto it = rails_.find(piece.name);
        if (!n || !n->data || it == rails_.end()) {
            eng::Log::Error("No rails were read for the track piece '" + piece.name + "'");
            return false;
        }
        *n->data = it->second;
    }
    return true;
}

void GameData::Forget() {
    dir_.clear();
    catalogue_.reset();
    rails_.clear();
}

}  // namespace metro::content
