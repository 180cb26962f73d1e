#include "audio/RideCues.h"

#include "audio/UiSounds.h"
#include "rules/StaticData.h"

namespace metro {

void RideCues::Update() {
    const bool won = Shown(win_screen) || Shown(new_line_screen);
    const bool lost = Shown(lose_screen);
    const bool achievement = Shown(achievement_popup);
    const int gold = StaticData::gold;
    // The first frame only looks: the ride's start-up has read the saved coins by now.
    if (!watching_)
        watching_ = true;
    else if (won && !won_)
        UiSounds::Play(UiSounds::Cue::Win);
    else if (lost && !lost_)
        UiSounds::Play(UiSounds::Cue::Lose);
    else if (achievement && !achievement_)
        UiSounds::Play(UiSounds::Cue::Achievement);
    else if (!won && !lost && gold > gold_)
        UiSounds::Play(UiSounds::Cue::Coin);  // the reward under the win screen has its fanfare
    else if (!won && !lost && gold < gold_)
        UiSounds::Play(UiSounds::Cue::Penalty);
    won_ = won;
    lost_ = lost;
    achievement_ = achievement;
    gold_ = gold;
}

}  // namespace metro
