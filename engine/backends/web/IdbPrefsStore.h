#pragma once
#include <string>

#include "engine/platform/FilePrefsStore.h"

namespace eng {

// The progress in the browser: the file store's file in a folder that the page keeps in
// IndexedDB (emscripten's IDBFS, mounted and read back by the page before the game starts).
// Every save writes the file and asks the page to copy the folder to IndexedDB; the page
// also copies it when it is hidden or left (visibilitychange, pagehide).
class IdbPrefsStore : public PrefsStore {
public:
    static constexpr const char* kDirectory = "/save";

    explicit IdbPrefsStore(std::string directory = kDirectory);
    Values Load() override;
    bool Save(const Values& values) override;

private:
    FilePrefsStore file_;
};

}  // namespace eng
