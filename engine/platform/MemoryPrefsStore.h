#pragma once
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
        saved_ = values;
        ++saveCount_;
        return true;
    }

    const Values& saved() const { return saved_; }
    int saveCount() const { return saveCount_; }

private:
    Values saved_;
    int saveCount_ = 0;
};

}  // namespace eng
