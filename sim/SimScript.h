#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace metro {

// One line of a driving script: at `seconds` since the ride first ran, do `command`.
struct ScriptCommand {
    enum class Kind { Speed, Brake, Direction, Doors, Lights, Camera, Pause, Resume, Tap };
    double seconds = 0;
    Kind kind = Kind::Tap;
    double value = 0;       // lever value (speed, brake) or viewpoint (camera)
    bool hasValue = false;  // camera without a number steps to the next viewpoint
    int line = 0;           // in the file, for messages
};

// A driving script: one command a line, "<seconds> <command> [value]", '#' starts a
// comment. Commands come out in file order; equal times keep that order.
class SimScript {
public:
    static constexpr std::size_t kMaxFileBytes = 4 << 20;
    static constexpr double kMaxViewpoint = 1000;

    // Parses the text. On a bad line returns false and names it in `error`
    // ("<name>:<line>: <what is wrong>").
    bool Parse(std::string_view text, std::string_view name, std::string& error);
    // Reads and parses a file.
    bool Load(const std::string& path, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace metro
