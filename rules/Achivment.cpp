/*
 * Moves an achievement's value and level, where the level doubles as the index of the next goal to
 * reach. Once it equals the number of goals, the value still grows but no level is gained.
 */
#include "rules/Achivment.h"

#include <limits>

namespace metro {

bool Achivment::AddValueAndCheckLevel(int val) {
    // Saturating: a value near the top of int never wraps to a negative one.
    long long sum = static_cast<long long>(current_value) + val;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    current_value = static_cast<int>(sum);
    if (achiv_level >= 0 && achiv_level < int(goals.size()) &&
        current_value >= goals[achiv_level]) {
        ++achiv_level;
        return true;
    }
    return false;
}

int Achivment::DeltaToNextLevel() const {
    if (achiv_level < 0 || achiv_level >= int(goals.size())) return 0;
    // With goals 10, 30 and 60, level 1 gives 30 - 10 = 20, and level 0 measures from zero.
    const int below = achiv_level >= 1 ? goals[achiv_level - 1] : 0;
    return goals[achiv_level] - below;
}

int Achivment::CurrentLevelValue() const {
    if (achiv_level < 0 || achiv_level >= int(goals.size())) return 0;
    return goals[achiv_level];
}

}  // namespace metro
