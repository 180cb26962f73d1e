/*
 * Delegates loading and saving to the file store, and asks the page to persist only after a write
 * that succeeded.
 */
#include "engine/backends/web/IdbPrefsStore.h"

#include "engine/backends/web/WebPage.h"

namespace eng {

IdbPrefsStore::IdbPrefsStore(std::string directory) : file_(std::move(directory)) {}

PrefsStore::Values IdbPrefsStore::Load() {
    return file_.Load();
}

bool IdbPrefsStore::Save(const Values& values) {
    const bool saved = file_.Save(values);
    if (saved) WebPage::PersistSave();
    return saved;
}

}  // namespace eng
