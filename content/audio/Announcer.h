#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace metro {
class MainController;
class Station;
}  // namespace metro

namespace metro::content {

// The station announcements: on arrival the station's name, on departure "Prochaine
// station" and the name of the next one, in French with the line's own names. They are
// sound files made at build time, one folder per line (see Folder), read when the ride
// starts; a line or a station without its files rides on in silence, with one information
// line in the log saying what is missing.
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

    // How many of the line's announcements were found.
    int loaded() const { return loaded_; }

    void Start() override;
    void Update() override;

private:
    int IndexOf(const Station* st) const;
    void Say(const std::shared_ptr<eng::AudioClip>& clip);
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<eng::AudioClip>> here_, next_;
    eng::Ref<Station> at_;  // the station the train is in
    int loaded_ = 0;
};

}  // namespace metro::content
