#pragma once
#include <memory>

#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "rules/StaticData.h"

namespace metro::testing {

// A fresh run of the application over a store holding `saved` (the state not read yet).
inline eng::MemoryPrefsStore& FreshRun(eng::PrefsStore::Values saved = {}) {
    StaticData::Reset();
    auto owned = std::make_unique<eng::MemoryPrefsStore>(std::move(saved));
    eng::MemoryPrefsStore& store = *owned;
    eng::PlayerPrefs::SetStore(std::move(owned));
    return store;
}

}  // namespace metro::testing
