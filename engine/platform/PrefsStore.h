#pragma once
#include <functional>
#include <map>
#include <string>

namespace eng {

// Where PlayerPrefs keeps its values between runs.
class PrefsStore {
public:
    // Ordered, with lookups by string_view that do not allocate.
    using Values = std::map<std::string, int, std::less<>>;

    virtual ~PrefsStore() = default;
    // The saved values; empty when nothing was saved yet. A store that finds its data
    // damaged reports it and returns the defaults (empty) rather than failing.
    virtual Values Load() = 0;
    // Replaces the saved values; false (after logging why) when they could not be kept.
    virtual bool Save(const Values& values) = 0;
};

}  // namespace eng
