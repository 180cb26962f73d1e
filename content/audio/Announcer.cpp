/*
 * Fills two lists of clips, one for arrivals and one for departures, both indexed by a station's
 * place in the line's name list, and plays from them as the ride's current station changes. Start
 * sizes the lists, then the clips come either from disk in one go or through a queue that Update
 * advances. Both routes store through Keep and end in Report. Update compares the current station
 * with the remembered one: a change to a station is an arrival, a change to none a departure.
 */
#include "content/audio/Announcer.h"

#include <cstdio>
#include <filesystem>

#include "content/scenes/GameData.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "track/DefaultDataDir.h"

#ifndef METRO_ANNOUNCEMENTS_DIR
#define METRO_ANNOUNCEMENTS_DIR "announcements"
#endif

namespace metro::content {

namespace {

// Downloads at once: enough to keep a slow line busy without queueing the whole line in
// the browser.
constexpr int kInFlight = 4;

// An announcement is about 11 KB; a file far beyond that is not one.
eng::HttpLimits PageFileLimits() {
    eng::HttpLimits limits;
    // 1u << 20 is 1048576 bytes, over ninety times the usual file.
    limits.maxBytes = 1u << 20;
    limits.totalTimeout = 30.0;
    return limits;
}

}  // namespace

std::string Announcer::Folder() {
    const std::string data = GameData::Dir().empty() ? DefaultDataDir() : GameData::Dir();
    std::error_code ec;
    const std::filesystem::path beside = std::filesystem::path(data) / "announcements";
    // With ec passed in, a path that can't be examined counts as no folder instead of throwing.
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
    line_ = StaticData::CurrentLine;
    // Returning here leaves names_ empty, so IndexOf finds no station and the ride stays silent.
    if (!gen || !gen->DATA) return;
    const LineInfo* info = gen->DATA->Line(line_);
    if (!info) return;
    names_ = info->stations;
    here_.assign(names_.size(), nullptr);
    next_.assign(names_.size(), nullptr);
    if (from_page_ && folder.empty())
        StartDownloads();
    else
        ReadFiles(line_);
}

void Announcer::ReadFiles(int line) {
    const std::string dir = folder.empty() ? Folder() : folder;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        for (bool next : {false, true}) {
            std::string error;
            auto clip = eng::AudioDecoder::Load(File(dir, line, int(k), next), error);
            Keep(int(k), next, std::move(clip), error);
        }
    }
    Report();
}

void Announcer::StartDownloads() {
    jobs_.clear();
    for (std::size_t k = 0; k < names_.size(); ++k)
        for (bool next : {false, true}) jobs_.push_back({int(k), next, nullptr});
    next_job_ = 0;
    in_flight_ = 0;
    Download();
}

void Announcer::Download() {
    // Each frame: the finished downloads are kept (one decoded a frame, so a frame never
    // waits for a whole line), then more are started.
    bool decoded = false;
    // Only started jobs are looked at. One that is finished but not yet decoded keeps its request,
    // and so its place among the kInFlight, until a later frame takes it.
    for (std::size_t i = 0; i < next_job_; ++i) {
        Job& job = jobs_[i];
        if (!job.request || job.request->pending()) continue;
        // Failures pass this test, since they cost no decoding: several can be recorded in the
        // same frame.
        if (job.request->ok() && decoded) continue;  // next frame
        std::string error;
        std::shared_ptr<eng::AudioClip> clip;
        if (!job.request->ok()) {
            error = job.request->url() + ": " + job.request->error();
        } else if (eng::AudioDecoder* decoder = eng::AudioDecoder::Current()) {
            std::string why;
            clip = decoder->Decode(job.request->url(), job.request->body(), why);
            if (!clip) error = job.request->url() + ": " + why;
            decoded = true;
        } else {
            error = "no sound decoder";
        }
        Keep(job.index, job.next, std::move(clip), error);
        // Dropping the request marks the job as done, so the next pass skips it and in_flight_
        // falls once per job.
        job.request.reset();
        --in_flight_;
    }
    const eng::HttpLimits limits = PageFileLimits();
    while (in_flight_ < kInFlight && next_job_ < jobs_.size()) {
        Job& job = jobs_[next_job_++];
        job.request = eng::Http::GetPageFile(File(kPageFolder, line_, job.index, job.next), limits);
        ++in_flight_;
    }
    // Emptying the queue keeps loading() false from here on, so Update stops calling Download and
    // the report is made once.
    if (!loading()) {
        jobs_.clear();
        jobs_.shrink_to_fit();
        next_job_ = 0;
        Report();
    }
}

void Announcer::Keep(int index, bool next, std::shared_ptr<eng::AudioClip> clip,
                     const std::string& error) {
    // A null clip is stored too, so a missing file and one still on its way look alike in the
    // lists; loading() tells them apart.
    if (clip)
        ++loaded_;
    else if (++missing_ == 1)
        first_error_ = error;
    (next ? next_ : here_)[std::size_t(index)] = std::move(clip);
}

void Announcer::Report() {
    if (missing_ == 0) return;
    eng::Log::Info("Station announcements: " + std::to_string(missing_) + " of " +
                   std::to_string(wanted()) + " for line " + std::to_string(line_) +
                   " are missing (" + first_error_ + "); the ride goes on without them");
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
    ++said_;
    last_ = clip;
}

void Announcer::Announce(int index, bool next) {
    const std::shared_ptr<eng::AudioClip>& clip = (next ? next_ : here_)[std::size_t(index)];
    // The debt lasts only while downloads run. Update calls this again each unpaused frame at the
    // same station, until the clip is there or loading ends without it.
    owed_ = !clip && loading() ? index : -1;
    owed_next_ = next;
    Say(clip);
}

void Announcer::Update() {
    // Downloads go on while the ride is held.
    if (loading()) Download();
    const MainController* mc = ride.get();
    if (!mc || mc->pause) return;
    Station* now = mc->station_now.get();
    if (now == at_.get()) {
        if (owed_ >= 0) Announce(owed_, owed_next_);
        return;
    }
    // The moment has passed, so a late file for the previous station must not be spoken now.
    owed_ = -1;
    if (now) {
        // Arrival: the station's name.
        if (const int k = IndexOf(now); k >= 0) Announce(k, false);
    } else if (const int k = IndexOf(at_.get()); k >= 0) {
        // Departure: the next station along the way the train goes.
        const int n = mc->revers ? k - 1 : k + 1;
        // Leaving the last station gives no index: with 5 names and k = 4, n is 5 and nothing is
        // said.
        if (n >= 0 && n < int(names_.size())) Announce(n, true);
    }
    // Set last, because the departure branch still needs the station just left.
    at_ = now;
}

}  // namespace metro::content
