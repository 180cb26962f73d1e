// Data folders a player or an author could damage: each ends the run with exit 3 and one
// message naming the file and the field, before any ride; data near the edge of the world
// still rides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/scenes/GameData.h"
#include "engine/core/Json.h"
#include "engine/scene/Runtime.h"
#include "tests/sim/RideSim.h"
#include "tests/support/TempDir.h"
#include "track/DefaultDataDir.h"

namespace metro {
namespace {

namespace fs = std::filesystem;
using eng::Json;
using testing::GameRide;
using testing::RideRun;
using testing::TempDir;

Json ReadJson(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    eng::JsonError error;
    std::optional<Json> j = Json::Parse(ss.str(), error);
    EXPECT_TRUE(j) << p << ": " << error.ToString();
    return j ? *j : Json();
}

void WriteJson(const fs::path& p, const Json& j) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << j.Dump();
}

// A copy of the built-in data with lines.json (and a rail) changed.
struct DataCopy {
    TempDir dir{"metrocab-data"};
    DataCopy() { fs::copy(DefaultDataDir(), dir.path, fs::copy_options::recursive); }
    void EditLines(const std::function<void(Json&)>& edit) {
        Json j = ReadJson(dir.path / "lines.json");
        edit(j);
        WriteJson(dir.path / "lines.json", j);
    }
    void EditRail(const char* name, const std::function<void(Json&)>& edit) {
        const fs::path p = dir.path / "rails" / (std::string(name) + ".json");
        Json j = ReadJson(p);
        edit(j);
        WriteJson(p, j);
    }
};

Json& Nodes(Json& j, int line) {
    return *j.Find("Lines")->Items()[std::size_t(line)].Find("Nodes");
}

SimOptions Mission(int level, const std::string& data) {
    SimOptions o;
    o.level = level;
    o.maxSeconds = 600;
    o.dataDir = data;
    return o;
}

TEST(DamagedData, IsRefusedBeforeTheRideNamingTheFileAndField) {
    struct Case {
        const char* what;
        std::function<void(DataCopy&)> damage;
        const char* file;
        const char* field;
        const char* fragment;
    };
    const Case cases[] = {
        {"a mission's start station missing from line 1",
         [](DataCopy& d) {
             d.EditLines([](Json& j) {
                 Json& names = *j.Find("Lines")->Items()[0].Find("stations");
                 for (Json& n : names.Items()) n = Json("Renamed " + n.AsString());
             });
         },
         "lines.json", "Lines[0].stations", "mission 1 uses"},
        {"a piece a million kilometres out",
         [](DataCopy& d) {
             d.EditLines(
                 [](Json& j) { Nodes(j, 0).Items()[5].Find("position")->Items()[0] = Json(1e12); });
         },
         "lines.json", "Lines[0].Nodes[5].position[0]", "out of bounds"},
        {"a waypoint a million kilometres out",
         [](DataCopy& d) {
             d.EditRail("TunnelShort", [](Json& j) {
                 j.Find("DirectWayPoints")->Items()[3].Items()[2] = Json(-1e12);
             });
         },
         "rails/TunnelShort.json", "DirectWayPoints[3][2]", "out of bounds"},
    };
    for (const Case& c : cases) {
        DataCopy data;
        c.damage(data);
        content::GameData::Forget();
        const RideRun run = GameRide(Mission(1, data.dir.str()));
        EXPECT_EQ(run.outcome.exitCode, 3) << c.what;
        EXPECT_NE(run.outcome.error.find(c.file), std::string::npos)
            << c.what << ": " << run.outcome.error;
        EXPECT_NE(run.outcome.error.find(std::string(": ") + c.field + ": "), std::string::npos)
            << c.what << ": " << run.outcome.error;
        EXPECT_NE(run.outcome.error.find(c.fragment), std::string::npos)
            << c.what << ": " << run.outcome.error;
        EXPECT_EQ(run.outcome.error.find('\n'), std::string::npos) << c.what;
        EXPECT_TRUE(run.text.empty()) << c.what;
    }
    content::GameData::Forget();
}

// A line moved far out, within the world, drives as it does at home.
TEST(DamagedData, ALineNearTheEdgeOfTheWorldStillRides) {
    DataCopy data;
    data.EditLines([](Json& j) {
        for (Json& node : Nodes(j, 0).Items()) {
            Json& p = *node.Find("position");
            p.Items()[0] = Json(p.Items()[0].AsFloat() + 140000.0f);
            p.Items()[2] = Json(p.Items()[2].AsFloat() - 140000.0f);
        }
    });
    content::GameData::Forget();
    const RideRun run = GameRide(Mission(1, data.dir.str()));
    content::GameData::Forget();
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_EQ(run.outcome.result, "win");
}

// Coordinates too large for a float to tell the waypoints apart, put in place behind the
// loader's back: the train looks for a target ahead a bounded number of times a frame
// instead of recursing until the stack runs out, and the ride ends at its time limit.
TEST(DamagedData, ALineBeyondFloatPrecisionDoesNotOverflowTheStack) {
    content::GameData::Forget();
    {
        eng::Runtime runtime;  // the templates are built for a moment while loading
        DataError error;
        ASSERT_TRUE(content::GameData::Load(DefaultDataDir(), error)) << error.ToString();
    }
    for (SubwayNodeGenerationData& n : content::GameData::Catalogue()->Lines[0].Nodes)
        n.position = n.position + eng::Vector3(1e12f, 0, 1e12f);
    SimOptions o = Mission(1, DefaultDataDir());
    o.maxSeconds = 20;
    const RideRun run = GameRide(o);
    content::GameData::Forget();
    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_EQ(run.outcome.result, "timeout");
}

}  // namespace
}  // namespace metro
