#include "content/audio/Announcer.h"

#include <cstdio>
#include <filesystem>

#include "content/scenes/GameData.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "track/DefaultDataDir.h"

#ifndef METRO_ANNOUNCEMENTS_DIR
#define METRO_ANNOUNCEMENTS_DIR "announcements"
#endif

namespace metro::content {

std::string Announcer::Folder() {
    const std::string data = GameData::Dir().empty() ? DefaultDataDir() : GameData::Dir();
    std::error_code ec;
    const std::filesystem::path beside = std::filesystem::path(data) / "announcements";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
    return METRO_ANNOUNCEMENTS_DIR;
}

std::string Announcer::File(const std::string& folder, int line, int index, bool next) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d-%s.ogg", index, next ? "next" : "here");
    return (std::filesystem::path(folder) / ("line-" + std::to_string(line)) / name).string();
}

void Announcer::Start() {
    MainController* mc = ride.get();
    const SubwayGenerator* gen = mc ? mc->generator.get() : nullptr;
    const int line = StaticData::CurrentLine;
    if (!gen || !gen->DATA) return;
    const LineInfo* info = gen->DATA->Line(line);
    if (!info) return;
    names_ = info->stations;
    const std::string dir = folder.empty() ? Folder() : folder;
    here_.assign(names_.size(), nullptr);
    next_.assign(names_.size(), nullptr);
    std::string first_error;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        for (bool next : {false, true}) {
            std::string error;
            auto clip = eng::AudioDecoder::Load(File(dir, line, int(k), next), error);
            if (clip)
                ++loaded_;
            else if (first_error.empty())
                first_error = error;
            (next ? next_ : here_)[k] = std::move(clip);
        }
    }
    const int wanted = int(2 * names_.size());
    if (loaded_ < wanted)
        eng::Log::Info("Station announcements: " + std::to_string(wanted - loaded_) + " of " +
                       std::to_string(wanted) + " for line " + std::to_string(line) +
                       " are missing (" + first_error + "); the ride goes on without them");
}

int Announcer::IndexOf(const Station* st) const {
    if (!st) return -1;
    for (std::size_t k = 0; k < names_.size(); ++k)
        if (names_[k] == st->name) return int(k);
    return -1;
}

void Announcer::Say(const std::shared_ptr<eng::AudioClip>& clip) {
    eng::AudioSource* v = voice.get();
    if (!v || !clip) return;
    if (v->clip() != clip) v->SetClip(clip);
    v->Play();
}

void Announcer::Update() {
    const MainController* mc = ride.get();
    if (!mc || mc->pause) return;
    Station* now = mc->station_now.get();
    if (now == at_.get()) return;
    if (now) {
        // Arrival: the station's name.
        const int k = IndexOf(now);
        if (k >= 0) Say(here_[std::size_t(k)]);
    } else if (const int k = IndexOf(at_.get()); k >= 0) {
        // Departure: the next station along the way the train goes.
        const int n = mc->revers ? k - 1 : k + 1;
        if (n >= 0 && n < int(names_.size())) Say(next_[std::size_t(n)]);
    }
    at_ = now;
}

}  // namespace metro::content
