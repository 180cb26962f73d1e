#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "engine/platform/Telemetry.h"
#include "sim/SimOptions.h"

namespace metro {

// Runs one scene headless, frame after frame as fast as the machine allows, with the
// game's events written as JSON lines. The executable and the ride tests share it.
class Simulator {
public:
    struct Outcome {
        int exitCode = 0;    // 0 ran; 3 bad data or scene
        std::string error;   // one line when exitCode != 0
        std::string result;  // win, lose, new_line or timeout
        double seconds = 0;
        long long frames = 0;
    };

    // Events go to `out` (not owned); nullptr discards them.
    explicit Simulator(SimOptions options, std::FILE* out = nullptr);
    ~Simulator();

    Outcome Run();

private:
    static void WriteLine(void* file, std::string_view line);
    SimOptions options_;
    std::FILE* out_;
    std::unique_ptr<eng::JsonLinesSink> sink_;
};

}  // namespace metro
