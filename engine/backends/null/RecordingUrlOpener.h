#pragma once
#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace eng {

// Opens nothing; remembers every URL it was given, for tests and headless runs.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url) override {
        opened_.emplace_back(url);
        return true;
    }
    const std::vector<std::string>& opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
};

}  // namespace eng
