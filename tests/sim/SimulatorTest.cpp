/*
 * Runs the simulator on a tiny scene and compares the JSON lines it writes. Ticker emits telemetry
 * with a random draw, and RunToString collects a run's output as one string, so two runs can be
 * compared byte by byte. A scene name that was not registered must end in exit code 3.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "sim/Simulator.h"

using namespace metro;

namespace {

// Reports a random draw every half second, so that output depends on the seed.
class Ticker : public eng::Behaviour {
public:
    // The loop never ends by itself; the run's time limit stops it.
    eng::Routine cr_Tick() {
        for (;;) {
            co_await eng::WaitForSeconds{0.5f};
            eng::Telemetry::Emit(
                "tick", {{"draw", eng::Random::Range(1, 1000)}, {"label", "a \"quoted\" é"}});
        }
    }
    void Start() override { StartCoroutine(cr_Tick()); }
};

std::string RunToString(SimOptions o) {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    Simulator sim(o, f);
    Simulator::Outcome outcome = sim.Run();
    // The stream must be closed before buf and len are read, as only a flush or close brings them
    // up to date. The buffer then belongs to the caller, hence the free.
    std::fclose(f);
    std::string text(buf, len);
    std::free(buf);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
    return text;
}

}  // namespace

TEST(Simulator, RunsARegisteredSceneAndWritesJsonLines) {
    eng::SceneManager::Register(
        "SimCheck", [](eng::Scene&) { eng::GameObject::Create("ticker").AddComponent<Ticker>(); });
    SimOptions o;
    o.scene = "SimCheck";
    o.maxSeconds = 2;
    o.seed = 7;
    std::string a = RunToString(o);
    // Start runs in frame 1, so ticks come at 0.5167, 1.0167 and 1.5167 s; then the result.
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 4) << a;
    EXPECT_NE(a.find("{\"t\":0.5167,\"frame\":31,\"type\":\"tick\",\"draw\":"), std::string::npos)
        << a;
    EXPECT_NE(a.find("\"label\":\"a \\\"quoted\\\" é\""), std::string::npos) << a;
    // Two seconds at 60 frames each make 120 frames. A fourth tick would fall at 2.0167 s, past
    // the limit.
    EXPECT_NE(a.find("\"type\":\"result\",\"result\":\"timeout\",\"seconds\":2,\"frames\":120,"),
              std::string::npos)
        << a;

    EXPECT_EQ(RunToString(o), a) << "same seed, same bytes";
    o.seed = 8;
    EXPECT_NE(RunToString(o), a) << "the seed reaches the game's draws";
}

TEST(Simulator, UnknownSceneIsBadData) {
    SimOptions o;
    o.scene = "NoSuchScene";
    Simulator sim(o, nullptr);
    Simulator::Outcome outcome = sim.Run();
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_NE(outcome.error.find("NoSuchScene"), std::string::npos);
}
