#pragma once
#include <algorithm>
#include <utility>

#include "engine/platform/PrefsStore.h"

namespace eng {

// Keeps the values in memory only: for tests and for runs that must not touch a save.
class MemoryPrefsStore : public PrefsStore {
public:
    MemoryPrefsStore() = default;
    explicit MemoryPrefsStore(Values initial) : saved_(std::move(initial)) {}

    Values Load() override { return saved_; }
    bool Save(const Values& values) override {
        // The keys rarely change between saves: then only the numbers are copied, which
        // allocates nothing (a ride saves at every coin award).
        if (SameKeys(values)) {
            auto from = values.begin();
            for (auto& entry : saved_) entry.second = (from++)->second;
        } else {
            saved_ = values;
        }
        ++saveCount_;
        return true;
    }

    const Values& saved() const { return saved_; }
    int saveCount() const { return saveCount_; }

private:
    bool SameKeys(const Values& values) const {
        return std::equal(values.begin(), values.end(), saved_.begin(), saved_.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; });
    }
    Values saved_;
    int saveCount_ = 0;
};

}  // namespace eng
