// A whole short ride on a line built from the input: the pieces (kind, template, turned or
// not), where they lie and the seed come from the bytes; the autopilot drives for twenty seconds
// of game time. The ride must end the way rides end, never crash or hang.
#include <cstdint>
#include <cstdio>
#include <string>

#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/scene/Runtime.h"
#include "sim/Simulator.h"
#include "tests/fuzz/FuzzCheck.h"
#include "track/DefaultDataDir.h"

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    int Next() { return at < size ? data[at++] : 0; }
};

metro::LineInfo BuiltInLine() {
    static const metro::LineInfo line = [] {
        {
            eng::Runtime runtime;
            metro::DataError error;
            FUZZ_CHECK(metro::content::GameData::Load(metro::DefaultDataDir(), error),
                       error.ToString());
        }
        metro::content::RegisterScenes();
        return metro::content::GameData::Catalogue()->Lines[1];
    }();
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const metro::LineInfo& model = BuiltInLine();
    Bytes in{data, size};
    metro::LineInfo line;
    line.Name = model.Name;
    // Pieces take the places of the built-in line's pieces, nudged by up to ±12.7 m, so that
    // the line is roughly joined; what goes where comes from the input.
    const std::size_t inner = 1 + std::size_t(in.Next()) % (model.Nodes.size() - 2);
    line.Nodes.push_back(model.Nodes.front());
    int stations = 0;
    for (std::size_t i = 1; i <= inner; ++i) {
        metro::SubwayNodeGenerationData n = model.Nodes[i];
        const int kind = in.Next();
        n.type = kind & 1 ? metro::NodeType::Tunnel : metro::NodeType::Station;
        n.id = (kind >> 1) % (n.type == metro::NodeType::Tunnel ? 5 : 2);
        n.inversed = kind & 0x80;
        for (int k = 0; k < 3; ++k) n.position[k] += float(std::int8_t(in.Next())) * 0.1f;
        n.rotation.y += float(std::int8_t(in.Next()));
        if (n.type == metro::NodeType::Station)
            line.stations.push_back("Station " + std::to_string(++stations));
        line.Nodes.push_back(n);
    }
    if (stations == 0) {
        line.Nodes[1].type = metro::NodeType::Station;
        line.Nodes[1].id = 0;
        line.stations.push_back("Station 1");
    }
    metro::SubwayNodeGenerationData last = model.Nodes.back();
    last.position = line.Nodes.back().position;
    line.Nodes.push_back(last);
    metro::content::GameData::Catalogue()->Lines[1] = line;

    metro::SimOptions o;
    o.line = 2;
    o.maxSeconds = 20;
    o.seed = std::uint64_t(in.Next());
    std::FILE* sink = std::fopen("/dev/null", "w");
    metro::Simulator::Outcome outcome;
    {
        metro::Simulator sim(o, sink);
        outcome = sim.Run();
    }
    std::fclose(sink);
    metro::content::GameData::Catalogue()->Lines[1] = model;
    FUZZ_CHECK(outcome.exitCode == 0, outcome.error);
    FUZZ_CHECK(outcome.result == "win" || outcome.result == "lose" || outcome.result == "timeout" ||
                   outcome.result == "new_line",
               outcome.result);
    FUZZ_CHECK(outcome.seconds <= o.maxSeconds + 1, "the ride ran past its time");
    return 0;
}
