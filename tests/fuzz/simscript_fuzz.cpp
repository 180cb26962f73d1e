// The simulator's script parser: accepted commands are in time order with finite times and
// values in range; a refusal names the script and a line of it.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/SimScript.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    metro::SimScript script;
    std::string error;
    if (!script.Parse(text, "drive.txt", error)) {
        // The prefix "drive.txt:" is ten characters long, so the text from offset 10 starts with
        // the line number. Where no number stands there, atoi gives 0 and the range check below
        // fails.
        FUZZ_CHECK(error.rfind("drive.txt:", 0) == 0, error);
        const int line = std::atoi(error.c_str() + 10);
        // A text has one line more than it has line breaks: "a\nb\n" counts as 3, so an error at
        // its very end is still in range.
        int lines = 1;
        for (char c : text) lines += c == '\n';
        FUZZ_CHECK(line >= 1 && line <= lines, error);
        FUZZ_CHECK(error.find('\n') == std::string::npos, error);
        FUZZ_CHECK(script.commands().empty(), "a refused script kept commands");
        return 0;
    }
    // Starting from 0 also refuses a negative first time. Equal times are allowed.
    double last = 0;
    for (const metro::ScriptCommand& c : script.commands()) {
        FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= last, "out of time order");
        last = c.seconds;
        FUZZ_CHECK(std::isfinite(c.value), "a value that is not a number");
        using Kind = metro::ScriptCommand::Kind;
        if (c.kind == Kind::Speed || c.kind == Kind::Brake)
            FUZZ_CHECK(c.value >= 0 && c.value <= 1, "a lever beyond its travel");
        // A camera command may come without a value; its value is held to the viewpoint range only
        // when hasValue is set.
        if (c.kind == Kind::Camera && c.hasValue)
            FUZZ_CHECK(c.value >= 0 && c.value <= metro::SimScript::kMaxViewpoint &&
                           c.value == std::floor(c.value),
                       "a viewpoint that is not a small whole number");
    }
    return 0;
}
