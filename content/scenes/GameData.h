#pragma once
#include <map>
#include <memory>
#include <string>

#include "content/track/TrackTemplates.h"
#include "track/DataError.h"
#include "track/RailData.h"
#include "track/SubwayData.h"

namespace metro::content {

// The authored data a ride is built from, read once per run from a data folder: the rails
// of every track template (rails/<template>.json) and the line catalogue (lines.json).
class GameData {
public:
    // Reads and checks everything in `dir` (the built-in data/ when empty) and keeps it for
    // the run; false with the first problem, naming the file and the field. Builds nothing:
    // the templates' meshes are made by the ride that needs them.
    static bool Load(const std::string& dir, DataError& error);
    static bool Loaded() { return bool(catalogue_); }
    static const std::string& Dir() { return dir_; }
    // Shared with every ride's generator; rides only read it.
    static const std::shared_ptr<SubwayData>& Catalogue() { return catalogue_; }
    // Gives the templates the rails Load read (loading the built-in data first if nothing
    // was loaded yet). False, logged, when there is no good data.
    static bool ApplyRails(const TrackTemplates& templates);
    // Forgets what was read (tests).
    static void Forget();

private:
    static inline std::string dir_;
    static inline std::shared_ptr<SubwayData> catalogue_;
    static inline std::map<std::string, RailData, std::less<>> rails_;
};

}  // namespace metro::content
