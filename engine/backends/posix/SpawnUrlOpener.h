#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace eng {

// Opens URLs on the desktop by starting the system's opener program (xdg-open) with the
// URL as its one argument. No shell is involved: quotes, spaces, ';' or "$(...)" in a
// URL reach the opener untouched. Open returns at once; the opener runs on its own.
class SpawnUrlOpener : public UrlOpener {
public:
    static constexpr std::string_view kDefaultProgram = "xdg-open";

    // `program` is looked up in PATH unless it contains a '/'.
    explicit SpawnUrlOpener(std::string program = std::string(kDefaultProgram));
    ~SpawnUrlOpener() override;
    SpawnUrlOpener(const SpawnUrlOpener&) = delete;
    SpawnUrlOpener& operator=(const SpawnUrlOpener&) = delete;

    bool Open(std::string_view url) override;

    // Collects openers that have ended (logging those that failed); with `wait`, waits
    // for all. Returns how many still run. Open does this by itself without waiting.
    std::size_t Reap(bool wait);
    const std::string& program() const { return program_; }

private:
    struct Child {
        int pid;
        std::string url;
    };
    std::string program_;
    std::vector<Child> children_;
};

}  // namespace eng
