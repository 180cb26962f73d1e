#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

fs::path Tool() {
    return metro::testing::BuiltProgram("tools/metrocab-sound-check");
}

void WriteWav(const fs::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xff));
    };
    out.write("RIFF", 4);
    put(36 + std::uint32_t(samples.size() * 2), 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(std::uint32_t(samples.size() * 2), 4);
    for (float s : samples) put(std::uint16_t(std::int16_t(std::lround(s * 32767.0f))), 2);
}

// A tick like the game's button click: 50 ms of a fast-decaying 1.8 kHz tone.
std::vector<float> Tick() {
    std::vector<float> t(kRate / 20);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const double s = double(i) / kRate;
        t[i] = float(0.8 * std::exp(-60.0 * s) * std::sin(2 * M_PI * 1800.0 * s));
    }
    return t;
}

struct SoundCheckTool : ::testing::Test {
    metro::testing::TempDir dir;
    void SetUp() override {
        if (!fs::exists(Tool())) GTEST_SKIP() << "metrocab-sound-check is not built at " << Tool();
    }
    // A capture of 5 s: the ride's rumble, a tick at 1.0 s, one as the pause screen opens
    // (2.9 s) and one as it closes (4.5 s), and digital silence between (or a faint hum,
    // when `hum`).
    void Capture(bool hum) {
        std::vector<float> w(std::size_t(5 * kRate));
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0.0f, 0.05f);
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double s = double(i) / kRate;
            const bool quiet = s >= 2.9 && s < 4.5;
            w[i] = quiet ? (hum ? float(0.001 * std::sin(2 * M_PI * 50 * s)) : 0.0f)
                         : float(0.2 * std::sin(2 * M_PI * 55 * s)) + noise(random);
        }
        const std::vector<float> tick = Tick();
        for (const double at : {1.0, 2.9, 4.5})
            for (std::size_t i = 0; i < tick.size(); ++i)
                w[std::size_t(at * kRate) + i] += 0.4f * tick[i];
        WriteWav(dir.path / "ride.wav", w);
        WriteWav(dir.path / "ride-clip-0.wav", tick);
    }
    // The game's record: the Doors pressed at each of `clicks`, then Pause and Resume, each
    // with its click started.
    void Events(const std::vector<double>& clicks) {
        std::ofstream out(dir.path / "ride.jsonl");
        std::vector<std::pair<double, std::string>> buttons;
        for (double at : clicks) buttons.push_back({at, "Doors"});
        buttons.push_back({2.9, "Pause"});
        buttons.push_back({4.5, "Resume"});
        for (const auto& [at, name] : buttons) {
            const std::string head = "{\"clock\":" + std::to_string(at) + ",\"t\":0,\"frame\":0,";
            out << head << "\"type\":\"button\",\"name\":\"" << name << "\"}\n";
            out << head << "\"type\":\"sound\",\"clip\":\"click\",\"volume\":0.6,\"pitch\":1,"
                << "\"file\":\"ride-clip-0.wav\"}\n";
        }
    }
    metro::testing::ProgramRun Check() {
        return metro::testing::RunProgram(Tool(), {"--events", (dir.path / "ride.jsonl").string(),
                                                   "--capture", (dir.path / "ride.wav").string()});
    }
};

}  // namespace

// A click the game started and the device played passes; one the game says it started but
// the capture lacks fails, as does a hum under the pause screen.
TEST_F(SoundCheckTool, FindsWhatWasPlayedAndFailsOnWhatWasNot) {
    struct Case {
        const char* name;
        std::vector<double> clicks;
        bool hum;
        int status;
        const char* summary;
    } cases[] = {
        {"the clicks are there, silence under the pause", {1.0}, false, 0, "4 of 4 moments"},
        {"a click the capture lacks", {1.0, 2.2}, false, 1, "4 of 5 moments"},
        {"a hum under the pause screen", {1.0}, true, 1, "3 of 4 moments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Capture(c.hum);
        Events(c.clicks);
        const auto run = Check();
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    }
}

TEST_F(SoundCheckTool, BadArgumentsAndFilesAreNamed) {
    EXPECT_EQ(metro::testing::RunProgram(Tool(), {"--events"}).status, 2);
    EXPECT_EQ(metro::testing::RunProgram(Tool(), {"--capture", "x.wav"}).status, 2);
    std::ofstream(dir.path / "bad.jsonl") << "not json\n";
    const auto run = metro::testing::RunProgram(
        Tool(), {"--events", (dir.path / "bad.jsonl").string(), "--capture", "x.wav"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("bad.jsonl:1"), std::string::npos) << run.err;
}
