#include "audio/RideCues.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "rules/StaticData.h"

namespace metro {

void RideCues::Update() {
    const bool won = Shown(win_screen) || Shown(new_line_screen);
    const bool lost = Shown(lose_screen);
    const int levels = AchievementLevels();
    const int gold = StaticData::gold;
    // The first frame only looks: the ride's start-up has read the saved coins and
    // achievements by now.
    if (watching_) {
        // The achievement first (its popup shows over the ride), then the result, then the
        // coins.
        if (levels > levels_) Queue(UiSounds::Cue::Achievement);
        if (won && !won_) Queue(UiSounds::Cue::Win);
        if (lost && !lost_) Queue(UiSounds::Cue::Lose);
        // The reward under the win screen has its fanfare.
        if (!won && !lost && gold > gold_) Queue(UiSounds::Cue::Coin);
        if (!won && !lost && gold < gold_) Queue(UiSounds::Cue::Penalty);
    }
    watching_ = true;
    won_ = won;
    lost_ = lost;
    levels_ = levels;
    gold_ = gold;
    PlayQueued();
}

int RideCues::AchievementLevels() {
    int sum = 0;
    for (const Achivment& a : StaticData::achivments) sum += a.Level();
    return sum;
}

void RideCues::Queue(UiSounds::Cue cue) {
    const auto end = queue_.begin() + queued_;
    if (std::find(queue_.begin(), end, cue) != end) return;
    if (queued_ < int(queue_.size())) queue_[std::size_t(queued_++)] = cue;
}

void RideCues::PlayQueued() {
    busy_ = std::max(0.0f, busy_ - eng::Time::unscaledDeltaTime());
    if (busy_ > 0.0f || queued_ == 0) return;
    busy_ = UiSounds::Play(queue_[0]);
    std::move(queue_.begin() + 1, queue_.begin() + queued_, queue_.begin());
    --queued_;
}

}  // namespace metro
