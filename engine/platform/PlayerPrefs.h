#pragma once
#include <memory>
#include <string_view>

#include "engine/platform/PrefsStore.h"

namespace eng {

// The game's integer key-value settings and progress. Values live in memory; Save()
// hands them all to the installed store. Keys are any text ("first time" included).
// Until a store is installed, a MemoryPrefsStore is used, so nothing touches the disk.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every value to the store if anything changed since the last load or save.
    // False when the store could not keep them (the store logs why).
    static bool Save();

    // Installs a store and replaces the values in memory by what it holds. Unsaved
    // changes are dropped, not written to the old store.
    static void SetStore(std::unique_ptr<PrefsStore> store);
    // The same, handing back the store it replaces (to be put back later as it was).
    static std::unique_ptr<PrefsStore> SwapStore(std::unique_ptr<PrefsStore> store);
    static PrefsStore& store();
    // Everything in memory, in key order (for tools and tests).
    static const PrefsStore::Values& values();
};

}  // namespace eng
