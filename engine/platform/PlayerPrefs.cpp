/*
 * Keeps one process-wide map of integer values in front of a replaceable store. Reads and edits
 * touch the map alone, and a dirty flag records edits made since the last load or successful save,
 * so Save can skip needless writes. Swapping the store reloads the map and clears the flag.
 * Nothing here locks, so callers on several threads must do their own ordering.
 */
#include "engine/platform/PlayerPrefs.h"

#include <utility>

#include "engine/platform/MemoryPrefsStore.h"

namespace eng {

namespace {
struct PrefsState {
    std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    PrefsStore::Values values;
    bool dirty = false;
};
PrefsState& State() {
    static PrefsState state;
    return state;
}
}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    PrefsState& s = State();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), value);
    } else if (it->second == value) {
        // Setting the value already there leaves the flag alone, so it causes no write at the next
        // Save.
        return;
    } else {
        it->second = value;
    }
    s.dirty = true;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return State().values.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = State();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    PrefsState& s = State();
    if (!s.dirty) return true;
    // On failure the flag stays set, so the next Save tries again.
    if (!s.store->Save(s.values)) return false;
    s.dirty = false;
    return true;
}

void PlayerPrefs::SetStore(std::unique_ptr<PrefsStore> store) {
    SwapStore(std::move(store));
}

std::unique_ptr<PrefsStore> PlayerPrefs::SwapStore(std::unique_ptr<PrefsStore> store) {
    PrefsState& s = State();
    std::unique_ptr<PrefsStore> old = std::move(s.store);
    // A null argument gets a fresh memory store, since store() and Save dereference the pointer
    // unchecked.
    s.store = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
    s.values = s.store->Load();
    s.dirty = false;
    return old;
}

PrefsStore& PlayerPrefs::store() {
    return *State().store;
}

const PrefsStore::Values& PlayerPrefs::values() {
    return State().values;
}

}  // namespace eng
