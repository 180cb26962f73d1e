#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/HttpRequest.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace metro {
class MainController;
class Station;
}  // namespace metro

namespace metro::content {

// The station announcements: on arrival the station's name, on departure "Prochaine
// station" and the name of the next one, in French with the line's own names. They are
// sound files made at build time, one folder per line (see Folder), loaded when the ride
// starts: read from disk on the desktop, fetched from beside the page on the web (only the
// ride's line, so the page stays small). A line or a station without its files rides on in
// silence, with one information line in the log saying what is missing.
class Announcer : public eng::Behaviour {
public:
    eng::Ref<MainController> ride;
    eng::Ref<eng::AudioSource> voice;  // one of the ride's sounds: it holds with the ride
    std::string folder;                // the announcements' folder; empty: Folder()

    // Where the game looks for the announcements: `announcements` in the data folder if
    // there is one, else the one the build made. Line N's are in line-N/, as KK-here.ogg
    // (arrival) and KK-next.ogg (departure), KK the station's place on the line from 00.
    static std::string Folder();
    // The file of station `index` (0-based) of line `line` (1-based).
    static std::string File(const std::string& folder, int line, int index, bool next);
    // The web page fetches the files from its own folder's `announcements/` (set once at
    // start-up); otherwise they are read from disk.
    static void SetFromPage(bool from_page) { from_page_ = from_page; }
    static bool FromPage() { return from_page_; }
    static constexpr const char* kPageFolder = "announcements";

    // Of the line's announcements: how many there are, how many are ready to play, how many
    // could not be had (missing, failed or undecodable), and whether downloads still run.
    int wanted() const { return int(2 * names_.size()); }
    int loaded() const { return loaded_; }
    int missing() const { return missing_; }
    bool loading() const { return next_job_ < jobs_.size() || in_flight_ > 0; }
    // How many were played so far this ride, and the last one (its file), for the checks.
    int said() const { return said_; }
    std::string last_said() const { return last_ ? last_->name() : std::string(); }

    void Start() override;
    void Update() override;

private:
    struct Job {
        int index = 0;
        bool next = false;
        std::shared_ptr<eng::HttpRequest> request;
    };
    void ReadFiles(int line);
    void StartDownloads();
    void Download();
    void Keep(int index, bool next, std::shared_ptr<eng::AudioClip> clip, const std::string& error);
    void Report();
    int IndexOf(const Station* st) const;
    // The announcement of station `index` at this moment; one whose file is still on its
    // way is said when it comes, if the moment still holds (a ride that starts in a
    // station, on a page whose files are not all there yet).
    void Announce(int index, bool next);
    void Say(const std::shared_ptr<eng::AudioClip>& clip);

    static inline bool from_page_ = false;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<eng::AudioClip>> here_, next_;
    eng::Ref<Station> at_;  // the station the train is in
    int line_ = 0;
    int loaded_ = 0;
    int missing_ = 0;
    std::string first_error_;
    std::vector<Job> jobs_;
    std::size_t next_job_ = 0;  // the first job not started yet
    int in_flight_ = 0;
    int said_ = 0;
    std::shared_ptr<eng::AudioClip> last_;
    int owed_ = -1;  // the station whose announcement waits for its file, or -1
    bool owed_next_ = false;
};

}  // namespace metro::content
