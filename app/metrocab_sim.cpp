// metrocab-sim: a ride without a window, for tests, benchmarks and replays.
#include <cstdio>
#include <string>

#include "app/Version.h"
#include "content/scenes/Scenes.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

int main(int argc, char** argv) {
    metro::SimOptions options;
    std::string error;
    switch (metro::ParseSimOptions(argc, argv, options, error)) {
        case metro::ParseResult::Help:
            std::fputs(metro::SimUsage(), stdout);
            return 0;
        case metro::ParseResult::Version:
            return metro::PrintVersion("metrocab-sim");
        case metro::ParseResult::Error:
            std::fprintf(stderr, "metrocab-sim: %s (try --help)\n", error.c_str());
            return 2;
        case metro::ParseResult::Run:
            break;
    }
    std::FILE* out = stdout;
    if (options.eventsFile != "-") {
        out = std::fopen(options.eventsFile.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "metrocab-sim: can't write events to '%s'\n",
                         options.eventsFile.c_str());
            return 2;
        }
    }
    metro::content::RegisterScenes();
    metro::Simulator sim(options, out);
    metro::Simulator::Outcome outcome = sim.Run();
    if (out != stdout) std::fclose(out);
    if (outcome.exitCode != 0) std::fprintf(stderr, "metrocab-sim: %s\n", outcome.error.c_str());
    return outcome.exitCode;
}
