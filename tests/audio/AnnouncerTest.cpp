#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content/audio/Announcer.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/backends/stb/StbVorbisDecoder.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::content::Announcer;
using metro::testing::GameRide;

namespace {

struct WithDecoder {
    WithDecoder() { eng::AudioDecoder::Install(std::make_unique<eng::StbVorbisDecoder>()); }
    ~WithDecoder() { eng::AudioDecoder::Install(nullptr); }
};

bool Made() {
    return std::filesystem::exists(Announcer::File(Announcer::Folder(), 1, 0, false));
}

Announcer* TheAnnouncer() {
    eng::GameObject* g = eng::GameObject::Find("Sounds");
    return g ? g->GetComponent<Announcer>() : nullptr;
}

}  // namespace

// The build speaks every station of every line, twice, into small Ogg Vorbis files that
// decode to a second or two of audible French.
TEST(Announcements, TheBuildMadeEveryStationsAnnouncementsAndTheyDecode) {
    if (!Made()) GTEST_SKIP() << "built without espeak-ng / oggenc (scripts/setup.sh)";
    WithDecoder decoder;
    const struct {
        int line, index;
        bool next;
    } files[] = {{1, 0, false}, {1, 10, true}, {8, 0, true}};
    for (const auto& f : files) {
        std::string error;
        const auto clip = eng::AudioDecoder::Load(
            Announcer::File(Announcer::Folder(), f.line, f.index, f.next), error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GT(clip->length(), f.next ? 1.2f : 0.4f);
        EXPECT_LT(clip->length(), 6.0f);
        double sum = 0;
        for (float v : *clip->data()) sum += double(v) * v;
        EXPECT_GT(std::sqrt(sum / double(clip->data()->size())), 0.02) << "near silent";
    }
    std::string error;
    EXPECT_EQ(eng::AudioDecoder::Load(Announcer::Folder() + "/line-1/99-here.ogg", error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    const std::uint8_t junk[] = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
    eng::StbVorbisDecoder d;
    EXPECT_EQ(d.Decode("junk", junk, error), nullptr);
    EXPECT_NE(error.find("not an Ogg Vorbis sound"), std::string::npos) << error;
}

// Arriving, the station's name; departing, the next station's; a ride without the files
// goes on with one line in the log.
TEST(Announcements, ArrivalAndDepartureAreAnnounced) {
    if (!Made()) GTEST_SKIP() << "built without espeak-ng / oggenc (scripts/setup.sh)";
    WithDecoder decoder;
    for (const bool missing : {false, true}) {
        SimOptions o;
        o.line = 1;
        o.prefs = {{"gold", 1000}, {"first time", 0}};
        eng::LogCapture log;
        std::vector<std::string> said;  // the clips' files, as they start
        int frames = 0;
        const std::string none = std::filesystem::temp_directory_path() / "no-announcements";
        GameRide(
            o,
            [&] {
                if (missing) TheAnnouncer()->folder = none;
            },
            [&] {
                Announcer* a = TheAnnouncer();
                if (!a || !a->voice) return true;
                eng::AudioSource* v = a->voice.get();
                if (v->isPlaying() && v->time() < 0.05f && v->clip() &&
                    (said.empty() || said.back() != v->clip()->name()))
                    said.push_back(v->clip()->name());
                return said.size() < 4 && ++frames < 60 * 200;
            });
        if (missing) {
            EXPECT_TRUE(said.empty());
            EXPECT_EQ(log.Count(eng::LogLevel::Info, "Station announcements: 44 of 44 for line 1"),
                      1);
            continue;
        }
        const std::string dir = Announcer::Folder();
        ASSERT_GE(said.size(), 3u);
        EXPECT_EQ(said[0], Announcer::File(dir, 1, 0, false)) << "arriving at the first station";
        EXPECT_EQ(said[1], Announcer::File(dir, 1, 1, true)) << "leaving for the second";
        EXPECT_EQ(said[2], Announcer::File(dir, 1, 1, false)) << "arriving at the second";
    }
}
