// metrocab-sim: a ride without a window, for tests, benchmarks and replays.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Version.h"
#include "content/scenes/Scenes.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

// Parses the options, opens the events stream, runs the simulator on it and turns the outcome into
// an exit status. A bad option or an events file that can't be opened gives 2, a failed ride its
// own code, and lost events alone 1.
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
    // Events that did not reach their file are a failed run, not a quiet success.
    errno = 0;
    // The flush forces out buffered events; ferror also catches a write that failed earlier.
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    // A named file is closed even after a failed flush; standard output is left open.
    const bool closed = out == stdout || std::fclose(out) == 0;
    // The simulator's own error comes first, then errno from the flush or close, such as ENOSPC;
    // EIO stands in when neither left a code.
    const int writeError = sim.writeError() != 0 ? sim.writeError() : errno != 0 ? errno : EIO;
    if (outcome.exitCode != 0) {
        std::fprintf(stderr, "metrocab-sim: %s\n", outcome.error.c_str());
        return outcome.exitCode;
    }
    if (!written || !closed) {
        std::fprintf(stderr, "metrocab-sim: can't write events to '%s': %s\n",
                     options.eventsFile == "-" ? "standard output" : options.eventsFile.c_str(),
                     std::strerror(writeError));
        return 1;
    }
    return 0;
}
