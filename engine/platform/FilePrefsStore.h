#pragma once
#include <string>
#include <string_view>

#include "engine/platform/PrefsStore.h"
#include "engine/platform/SaveFolderLock.h"

namespace eng {

// Keeps the values in one text file. Every save replaces the file atomically (a
// temporary file in the same directory, flushed to disk, renamed over the old one), so
// a crash at any moment leaves either the old or the new state. A file that is damaged
// or cannot be read is moved aside as "<file>.corrupt", one warning names it and what
// is wrong, and the game starts from defaults.
//
// The file: a header line, one "key=value" line per entry (in the key, '%', '=', CR and
// LF are written as %25, %3D, %0D, %0A) and an end line with the entry count and the
// CRC-32 of everything before it.
//
// The first store on a folder locks it (see SaveFolderLock). A store that finds the folder
// held by another running game says so once, reads the values and never saves, so the other
// game's newer progress is never overwritten.
class FilePrefsStore : public PrefsStore {
public:
    static constexpr std::string_view kFileName = "playerprefs.txt";

    // In DefaultDirectory().
    FilePrefsStore();
    explicit FilePrefsStore(std::string directory);

    Values Load() override;
    bool Save(const Values& values) override;

    const std::string& directory() const { return directory_; }
    const std::string& path() const { return path_; }
    // Another running game holds the folder: this store reads but does not save.
    bool lockedOut() const { return lockedOut_; }

    // $XDG_DATA_HOME/metrocab, or ~/.local/share/metrocab.
    static std::string DefaultDirectory();
    // The file's text for these values, and back. Decode explains a refusal in `problem`.
    static std::string Encode(const Values& values);
    static bool Decode(std::string_view text, Values& values, std::string& problem);

private:
    void TakeLock();
    void RemoveStaleTemporaries() const;
    std::string RenameAside(std::string& why) const;
    void SetAside(const std::string& problem);

    std::string directory_;
    std::string path_;
    bool damagedInPlace_ = false;  // a damaged file that could not be moved aside
    bool failing_ = false;         // the last save failed (warn once, not on every save)
    SaveFolderLock lock_;
    bool lockTried_ = false;
    bool lockedOut_ = false;
};

}  // namespace eng
