/*
 * Polls the replay watcher and the ride log on each update and switches the button and note to
 * match; Press starts playback or records the refusal.
 */
#include "content/scenes/WatchReplayButton.h"

#include "content/scenes/ReplayWatcher.h"
#include "engine/scene/GameObject.h"
#include "rules/game/RideLog.h"

namespace metro::content {

namespace {

// Changes a to z only; other bytes, such as UTF-8 letters, pass through unchanged.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

void WatchReplayButton::Refresh() {
    const ReplayWatcher* watcher = ReplayWatcher::Installed();
    const RideLog* log = RideLog::Instance.get();
    const bool over = log && log->report().result != RideReport::Result::Running;
    // A refusal is not reset in this class, so the button stays away and the note stays up.
    const bool offered = watcher && !watcher->Watching() && over && !refused_;
    if (eng::Button* b = button.get())
        if (b->gameObject().activeSelf() != offered) b->gameObject().SetActive(offered);
    if (eng::Text* t = note.get())
        if (t->gameObject().activeSelf() != refused_) t->gameObject().SetActive(refused_);
}

void WatchReplayButton::Press() {
    ReplayWatcher* watcher = ReplayWatcher::Installed();
    if (!watcher || watcher->Watching()) return;
    std::string why;
    if (!watcher->Watch(why)) {
        refused_ = true;
        if (eng::Text* t = note.get()) t->SetText("NO REPLAY: " + Upper(why));
    }
    Refresh();
}

}  // namespace metro::content
