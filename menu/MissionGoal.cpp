/*
 * Words the goal from the mission's flags and, on enabling, writes it to the label, with a done
 * mark and its own colour once won.
 */
#include "menu/MissionGoal.h"

#include "rules/StaticData.h"
#include "rules/Timer.h"

namespace metro {

std::string MissionGoal::GoalText(const Mission& m) {
    // The first matching flag wins: a mission with both a time limit and a speed goal shows only
    // the time.
    if (m.time_limit_challenge) return "FINISH IN " + Timer::TimeToString(int(m.time_limit));
    if (m.max_speed_challenge) return std::to_string(int(m.max_speed)) + " KM/H, THEN STOP";
    if (m.just_reach) return "REACH THE FINISH";
    return "STOP IN THE ZONE";
}

bool MissionGoal::Done(int level) {
    // With LastLevel at 5, levels 1 to 4 are done and 5 is not.
    return level >= 1 && level < StaticData::LastLevel;
}

void MissionGoal::OnEnable() {
    eng::Text* t = label.get();
    if (!t || level < 1 || level > StaticData::kLevels) return;
    const bool done = Done(level);
    std::string text = GoalText(StaticData::GetMission(level));
    if (done) text = "DONE\n" + text;
    t->SetText(text);
    t->SetColor(done ? done_color : todo_color);
}

}  // namespace metro
