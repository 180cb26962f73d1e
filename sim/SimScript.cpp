/*
 * Reads a driving script into a list of timed commands. Load fetches the file and hands its text
 * to Parse, which cuts it into lines and words, looks the command up in a table and checks its
 * value by the kind the table gives. The finished list is sorted by time, which ScriptDriver
 * depends on: it steps through the list with one index and stops at the first command that isn't
 * due.
 */
#include "sim/SimScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/platform/FileText.h"

namespace metro {

namespace {

// The words are views into the line, so they are good only as long as the text is. A carriage
// return counts as a blank, so "5 doors\r" from a file with Windows line ends still gives "5" and
// "doors".
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A finite number written in full ("inf" and "nan" are not times or values).
bool Number(std::string_view word, double& out) {
    // from_chars stops at the first character that doesn't fit, so "1.5x" is caught by comparing p
    // with the end of the word.
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && p == word.data() + word.size() && std::isfinite(out);
}

// A command word with the kind of value it takes; the checks in Parse go by that kind and not by
// the command.
struct Spelling {
    std::string_view word;
    ScriptCommand::Kind kind;
    enum { None, Lever, Viewpoint } value;
};
constexpr Spelling kCommands[] = {
    {"speed", ScriptCommand::Kind::Speed, Spelling::Lever},
    {"brake", ScriptCommand::Kind::Brake, Spelling::Lever},
    {"direction", ScriptCommand::Kind::Direction, Spelling::None},
    {"doors", ScriptCommand::Kind::Doors, Spelling::None},
    {"lights", ScriptCommand::Kind::Lights, Spelling::None},
    {"camera", ScriptCommand::Kind::Camera, Spelling::Viewpoint},
    {"pause", ScriptCommand::Kind::Pause, Spelling::None},
    {"resume", ScriptCommand::Kind::Resume, Spelling::None},
    {"tap", ScriptCommand::Kind::Tap, Spelling::None},
};

}  // namespace

bool SimScript::Parse(std::string_view text, std::string_view name, std::string& error) {
    commands_.clear();
    int lineNo = 0;
    std::size_t pos = 0;
    // The comparison includes the end of the text. A last line without a line break sets pos to
    // size + 1, which ends the loop; after a final line break one more empty line is seen and
    // skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        // Drops the commands gathered so far, so a script with one bad line leaves an empty list
        // and not its first half.
        auto fail = [&](const std::string& what) {
            error = std::string(name) + ":" + std::to_string(lineNo) + ": " + what;
            commands_.clear();
            return false;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (!Number(w[0], c.seconds) || !(c.seconds >= 0))
            return fail("expected the time in seconds first, got '" + std::string(w[0]) + "'");
        if (w.size() < 2) return fail("a command is missing after the time");
        const Spelling* s = nullptr;
        for (const Spelling& k : kCommands)
            if (k.word == w[1]) s = &k;
        // The list in the message is written by hand, so a new row in kCommands belongs here too.
        if (!s)
            return fail("unknown command '" + std::string(w[1]) +
                        "' (speed, brake, direction, doors, lights, camera, pause, resume, tap)");
        c.kind = s->kind;
        // Can't wrap below zero, as lines with fewer than two words have returned already.
        const std::size_t args = w.size() - 2;
        if (s->value == Spelling::None && args > 0)
            return fail("'" + std::string(w[1]) + "' takes no value");
        if (s->value == Spelling::Lever) {
            if (args != 1)
                return fail("'" + std::string(w[1]) + "' needs a lever value from 0 to 1");
            if (!Number(w[2], c.value) || !(c.value >= 0 && c.value <= 1))
                return fail("'" + std::string(w[1]) + "' needs a lever value from 0 to 1, got '" +
                            std::string(w[2]) + "'");
            c.hasValue = true;
        }
        if (s->value == Spelling::Viewpoint) {
            if (args > 1) return fail("'camera' takes at most one viewpoint number");
            if (args == 1) {
                // The upper bound keeps the later conversion to int in range; whether the ride has
                // that viewpoint is checked when the command runs. 2.5 fails because its floor is
                // 2.
                if (!Number(w[2], c.value) || c.value < 0 || c.value > kMaxViewpoint ||
                    c.value != std::floor(c.value))
                    return fail("'camera' needs a whole viewpoint number from 0, got '" +
                                std::string(w[2]) + "'");
                c.hasValue = true;
            }
        }
        commands_.push_back(c);
    }
    // Lines may be written out of order: "20 doors" before "10 tap" comes out as tap, doors. The
    // sort is stable so that commands for the same moment run in the order written.
    std::stable_sort(
        commands_.begin(), commands_.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.seconds < b.seconds; });
    return true;
}

bool SimScript::Load(const std::string& path, std::string& error) {
    std::string text, problem;
    // When the file can't be read, Parse isn't reached and the commands of an earlier load stay.
    if (!eng::ReadFileText(path, kMaxFileBytes, text, problem)) {
        error = "can't read the script '" + path + "': " + problem;
        return false;
    }
    return Parse(text, path, error);
}

}  // namespace metro
