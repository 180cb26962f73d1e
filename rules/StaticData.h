#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "rules/AchivmentMap.h"
#include "rules/Mission.h"
#include "rules/Upgrade.h"
#include "rules/UpgradeType.h"

namespace metro {

// The game's global state for the whole run of the application: coins, progress through
// missions and lines, upgrades, achievements and the tutorial's first-run flag, with the
// fixed tables of missions, upgrades and achievements. Loaded once per run from
// eng::PlayerPrefs and written back as integer keys whenever a change asks for a save.
class StaticData {
public:
    static inline bool Loaded = false;
    static inline int LastLevel = 1;     // missions unlocked, 1..kLevels
    static inline int CurrentLevel = 0;  // mission being played 1..kLevels, 0 for free ride
    static inline int LastLine = 1;      // free-ride lines unlocked, 1..kLines
    static inline int CurrentLine = 1;   // 1-based line number in the catalogue
    static inline int gold = 0;
    static inline bool first_time = true;
    static inline std::map<UpgradeType, Upgrade> Upgrades;
    static inline AchivmentMap achivments;

    static constexpr int kLevels = 10;
    static constexpr int kLines = 8;
    static constexpr int kStartGold = 100;  // a new player's coins

    // Preference keys.
    static constexpr std::string_view _gold = "gold";
    static constexpr std::string_view _level = "level";
    static constexpr std::string_view _first_time = "first time";
    static constexpr std::string_view _engine = "engine";
    static constexpr std::string_view _brakes = "brakes";
    static constexpr std::string_view _capacity = "capacity";

    // Makes the state and its tables ready; reads the store only on the first call.
    static void Init();
    static void InitUpgrades();
    static void InitAchivments();
    static void Load();
    static void LoadDefault();
    static void Save();
    // Mission 1..kLevels: the shared table entry. An ID outside the table gives the nearest
    // entry and a warning.
    static Mission& GetMission(int ID);

    // The current value of an upgrade track (0 when the tables are not filled yet).
    static float UpgradeValue(UpgradeType type);
    // Forgets everything, as at the start of the application (tests, new simulator runs).
    static void Reset();

private:
    static std::array<Mission, kLevels>& missions();
};

}  // namespace metro
