/*
 * Checks the spoken station announcements in three steps: the sound files decode, a simulated ride
 * plays them from disk in the right order, and a ride that downloads them copes with bad answers.
 * The ride tests give GameRide a callback that polls a Listener and returns false to end the ride;
 * the names gathered are then compared with the expected paths. The decoder, the download backend
 * and the from-page switch are process-wide, so small guard structs set them and clear them again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/audio/Announcer.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/backends/null/FakeHttpBackend.h"
#include "engine/backends/stb/StbVorbisDecoder.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::content::Announcer;
using metro::testing::GameRide;

namespace {

// The decoder is a global slot, so this has to be declared before the load or ride that needs it.
// The destructor empties the slot even when an ASSERT leaves the test early.
struct WithDecoder {
    WithDecoder() { eng::AudioDecoder::Install(std::make_unique<eng::StbVorbisDecoder>()); }
    ~WithDecoder() { eng::AudioDecoder::Install(nullptr); }
};

bool Made() {
    return std::filesystem::exists(Announcer::File(Announcer::Folder(), 1, 0, false));
}

// Looks the object up afresh on each call and gives null while there is no Sounds object, so
// per-frame callers must test the result.
Announcer* TheAnnouncer() {
    eng::GameObject* g = eng::GameObject::Find("Sounds");
    return g ? g->GetComponent<Announcer>() : nullptr;
}

// The files the announcer has started to play, in order, once each time it starts one.
struct Listener {
    std::vector<std::string> said;
    // A clip counts as just started while its position is under 0.05 s, about three frames at 60 a
    // second; comparing with the last entry keeps those frames from adding it again. The same file
    // started twice in a row is therefore noted once.
    void operator()() {
        Announcer* a = TheAnnouncer();
        if (!a || !a->voice) return;
        eng::AudioSource* v = a->voice.get();
        if (v->isPlaying() && v->time() < 0.05f && v->clip() &&
            (said.empty() || said.back() != v->clip()->name()))
            said.push_back(v->clip()->name());
    }
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The web page's way: the files come from beside the page, through the download interface.
struct FromThePage {
    // Borrowed: Http owns the backend once it is moved in, so the pointer is taken before the move
    // and holds until the destructor replaces the backend.
    eng::FakeHttpBackend* fake;
    FromThePage() {
        auto owned = std::make_unique<eng::FakeHttpBackend>();
        fake = owned.get();
        eng::Http::SetBackend(std::move(owned));
        Announcer::SetFromPage(true);
    }
    ~FromThePage() {
        Announcer::SetFromPage(false);
        eng::Http::SetBackend(nullptr);
    }
};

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
        // Root mean square over the whole clip: a steady level of 0.01 gives 0.01 and fails, and a
        // single loud click hardly lifts a silent clip.
        double sum = 0;
        for (float v : *clip->data()) sum += double(v) * v;
        EXPECT_GT(std::sqrt(sum / double(clip->data()->size())), 0.02) << "near silent";
    }
    std::string error;
    EXPECT_EQ(eng::AudioDecoder::Load(Announcer::Folder() + "/line-1/99-here.ogg", error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    // Starts with the Ogg page marker OggS, so a look at the first four bytes is not enough to
    // refuse it.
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
        Listener listen;
        const std::vector<std::string>& said = listen.said;
        int frames = 0;
        const std::string none = std::filesystem::temp_directory_path() / "no-announcements";
        GameRide(
            o,
            [&] {
                if (missing) TheAnnouncer()->folder = none;
            },
            [&] {
                listen();
                // Ends the ride after four announcements or 12000 frames. With the files missing
                // nothing is said, so the count alone would not stop it.
                return said.size() < 4 && ++frames < 60 * 200;
            });
        if (missing) {
            EXPECT_TRUE(said.empty());
            // 44 is 22 stations with two files each; a count of one means the failures share a
            // line instead of being logged file by file.
            EXPECT_EQ(log.Count(eng::LogLevel::Info, "Station announcements: 44 of 44 for line 1"),
                      1);
            continue;
        }
        const std::string dir = Announcer::Folder();
        ASSERT_GE(said.size(), 3u);
        EXPECT_EQ(said[0], Announcer::File(dir, 1, 0, false)) << "arriving at the first station";
        // The departure file carries the index of the station ahead, 1, not of the one being left,
        // 0.
        EXPECT_EQ(said[1], Announcer::File(dir, 1, 1, true)) << "leaving for the second";
        EXPECT_EQ(said[2], Announcer::File(dir, 1, 1, false)) << "arriving at the second";
    }
}

// On the web page a ride fetches its line's files from beside the page (and only those),
// whatever the player's network choice, and plays them as the desktop does; a file that
// is not there or is not a sound costs that announcement alone, with one line in the log.
TEST(Announcements, OnThePageTheRideFetchesItsLinesFilesAndMissingOnesStopNothing) {
    if (!Made()) GTEST_SKIP() << "built without espeak-ng / oggenc (scripts/setup.sh)";
    WithDecoder decoder;
    const std::string page = Announcer::kPageFolder;
    struct Case {
        const char* name;
        bool served;      // every file of line 1 is there...
        bool junk_first;  // ...but the first station's arrival is not a sound
        int missing;
        const char* why;
    } cases[] = {
        {"all there", true, false, 0, ""},
        {"the first is junk", true, true, 1, "00-here.ogg: not an Ogg Vorbis sound"},
        {"none there", false, false, 44, "00-here.ogg: HTTP status 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FromThePage web;
        eng::Http::SetNetworkAllowed(false);  // the player said no
        // Registers 44 answers, 22 stations times two files, before the ride can ask for one. Good
        // bodies are the desktop files' own bytes under the page's address.
        for (int k = 0; k < 22; ++k)
            for (const bool next : {false, true}) {
                const std::string url = Announcer::File(page, 1, k, next);
                const std::string body =
                    c.junk_first && k == 0 && !next
                        ? std::string("OggS junk")
                        : Bytes(Announcer::File(Announcer::Folder(), 1, k, next));
                web.fake->Respond(url, c.served ? body : "not found", c.served ? 200 : 404, 2);
            }
        SimOptions o;
        o.line = 1;
        o.prefs = {{"gold", 1000}, {"first time", 0}};
        eng::LogCapture log;
        Listener listen;
        // Starting at -1 makes a ride whose loading does not finish fail both count checks, even
        // where 0 is expected.
        int frames = 0, loaded = -1, missing = -1;
        const auto run = GameRide(o, {}, [&] {
            listen();
            if (Announcer* a = TheAnnouncer(); a && !a->loading()) {
                loaded = a->loaded();
                missing = a->missing();
            }
            return listen.said.size() < 3 && ++frames < 60 * 120;
        });
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(loaded, 44 - c.missing);
        for (const std::string& url : web.fake->requested())
            EXPECT_EQ(url.rfind(page + "/line-1/", 0), 0u) << url << ": only the ride's line";
        EXPECT_EQ(web.fake->requested().size(), 44u) << "each file once";
        EXPECT_FALSE(run.OfType("depart").empty()) << "the ride goes on";
        // No line when nothing is missing, otherwise exactly one: 44 failures still give one line,
        // with the first file's reason.
        EXPECT_EQ(log.Count(eng::LogLevel::Info, "Station announcements:"), c.missing ? 1 : 0);
        if (c.missing) {
            EXPECT_EQ(
                log.Count(eng::LogLevel::Info, std::to_string(c.missing) + " of 44 for line 1"), 1);
            EXPECT_EQ(log.Count(eng::LogLevel::Info, c.why), 1);
        }
        const std::vector<std::string> all = {Announcer::File(page, 1, 0, false),
                                              Announcer::File(page, 1, 1, true),
                                              Announcer::File(page, 1, 1, false)};
        std::vector<std::string> wanted;
        for (const std::string& f : all)
            if (c.served && !(c.junk_first && f == all[0])) wanted.push_back(f);
        // The smaller size keeps the iterators in range, and a list cut short by the frame limit
        // still fails the comparison. With the junk file, wanted holds two names, so a third one
        // heard is ignored.
        const std::size_t n = std::min(wanted.size(), listen.said.size());
        EXPECT_EQ(std::vector<std::string>(listen.said.begin(), listen.said.begin() + n), wanted);
        // With nothing served, wanted is empty and the comparison above holds whatever was said,
        // so silence needs its own check.
        if (!c.served) {
            EXPECT_TRUE(listen.said.empty());
        }
    }
}
