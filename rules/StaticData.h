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

    // Mission records, index 0 for mission 1: the best time in tenths of a second (0: none
    // yet) and the best stop accuracy, the mean distance from the sign over a ride's stops,
    // in centimetres (-1: none yet). Only won rides count.
    static inline std::array<int, kLevels> record_time{};
    static inline std::array<int, kLevels> record_stop = [] {
        std::array<int, kLevels> none{};
        none.fill(-1);
        return none;
    }();
    static constexpr int kMaxStars = 3;
    // Best stop accuracy that earns the accuracy star, in centimetres.
    static constexpr int kStarStopCm = 100;

    // Preference keys.
    static constexpr std::string_view _gold = "gold";
    static constexpr std::string_view _level = "level";
    static constexpr std::string_view _first_time = "first time";
    static constexpr std::string_view _engine = "engine";
    static constexpr std::string_view _brakes = "brakes";
    static constexpr std::string_view _capacity = "capacity";
    // Followed by the mission's number: "record time 4".
    static constexpr std::string_view _record_time = "record time ";
    static constexpr std::string_view _record_stop = "record stop ";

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
    // The player's wish to start over: coins, missions, lines, upgrades, achievements,
    // records and the introduction go back to a new player's, in memory and in the store
    // (the settings stay), and the result is saved at once.
    static void EraseProgress();

    struct NewRecords {
        bool time = false;
        bool stop = false;
    };
    // A won mission: keeps its time (seconds) and stop accuracy (metres; negative when the
    // ride made no stop) where they beat the records, and saves. Records never get worse.
    static NewRecords RecordWin(int level, float seconds, float stop_accuracy);
    // One to three stars of a won mission (0 before it is won): one for winning, one for a
    // best stop accuracy within kStarStopCm, one for a best time within ParSeconds.
    static int Stars(int level);
    // The stars of one won ride of the mission: its time in tenths of a second and its stop
    // accuracy in centimetres (-1: no stop).
    static int StarsFor(int level, int tenths, int stop_cm);
    // A ride's time and stop accuracy as the records keep them.
    static int Tenths(float seconds);
    static int Centimetres(float metres);  // -1 for a negative accuracy (no stop)
    // A good driver's time for the mission, in seconds.
    static int ParSeconds(int level);

private:
    static std::array<Mission, kLevels>& missions();
};

}  // namespace metro
