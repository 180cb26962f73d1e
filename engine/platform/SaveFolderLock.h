#pragma once
#include <string>

namespace eng {

// Keeps a second running game off a save folder: an exclusive lock on a lock file in it,
// held for as long as this object lives and dropped by the system when the process ends,
// however it ends. Stores of one process on the same folder share the lock. On the web
// there is one page per save, so nothing is locked there.
class SaveFolderLock {
public:
    enum class State {
        Held,         // this process may write the folder
        Busy,         // another process holds the folder
        Unavailable,  // no lock file could be made (the folder cannot be written at all)
    };

    static constexpr const char* kFileName = "playerprefs.lock";

    SaveFolderLock() = default;
    ~SaveFolderLock() { Release(); }
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Locks `directory` (creating it when missing); once held, asking again changes nothing.
    State Acquire(const std::string& directory);
    void Release();
    State state() const { return state_; }

private:
    std::string key_;  // the lock file while held
    State state_ = State::Unavailable;
};

}  // namespace eng
