/*
 * Holds the game's progress in static members and moves it to and from the preferences. Init fills
 * the upgrade and achievement tables, then Load puts the stored levels into them; the rest of the
 * code works on the members, and Save writes them all back. RecordWin keeps the best time and stop
 * accuracy of each mission, and Stars derives the rating from these records and LastLevel rather
 * than storing it. EraseProgress resets both memory and store, while Reset touches memory only, so
 * that the next Init reads the store again.
 */
#include "rules/StaticData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "rules/GameSettings.h"
#include "rules/LoadClamped.h"

namespace metro {

namespace {

// Entry 0 is mission 1. The first mission is the lenient one, the third has the speed goal, and
// the fourth to the tenth run against the clock.
std::array<Mission, StaticData::kLevels> MissionTable() {
    std::array<Mission, StaticData::kLevels> m{
        Mission("Gare de l'Est", "Jacques Bonsergent", 200),
        Mission("Gare de l'Est", "Gare de l'Est", 500),
        Mission("Gare de l'Est", "Jacques Bonsergent", 1000),
        Mission("Bastille", "Quai de la Rapée", 2000),
        Mission("Gare du Nord", "Stalingrad", 3000),
        Mission("République", "Gare de l'Est", 5000),
        Mission("Gare d'Austerlitz", "Bastille", 7000),
        Mission("Bobigny – Pablo Picasso", "Église de Pantin", 10000),
        Mission("Place d'Italie", "Quai de la Rapée", 15000),
        Mission("Quai de la Rapée", "République", 20000),
    };
    m[0].just_reach = true;
    m[0].can_ignore_stations = true;
    m[1].distance_before_station = true;
    m[2].max_speed_challenge = true;
    m[2].max_speed = 70;
    // Seconds for missions 4 to 10, so limits[0] belongs to m[3]. A change of kLevels needs a
    // matching change here.
    const float limits[] = {240, 180, 300, 300, 300, 300, 300};
    for (int i = 3; i < StaticData::kLevels; ++i) {
        m[i].time_limit_challenge = true;
        m[i].time_limit = limits[i - 3];
    }
    return m;
}

std::string AchivKey(std::string_view prefix, const std::string& name) {
    std::string key(prefix);
    key += name;
    return key;
}

// An achievement's two preference keys, made the first time it is saved: saves follow every
// coin award during a ride, and building the keys each time would allocate.
struct AchivKeys {
    std::string name, level, value;
};

// Looks the achievement up by its name, so two with the same name would share their stored
// progress. The reference is good only until another new name makes the vector grow; Load and Save
// use it within one turn of their loops.
const AchivKeys& KeysOf(const Achivment& a) {
    static std::vector<AchivKeys> made;
    for (const AchivKeys& k : made)
        if (k.name == a.Name) return k;
    made.push_back({a.Name, AchivKey("AchivLvl_", a.Name), AchivKey("AchivVal_", a.Name)});
    return made.back();
}

// The two record keys of each mission, made once: Save runs after every coin award.
struct RecordKeys {
    std::array<std::string, StaticData::kLevels> time, stop;
};

// Index 3 gets the keys ending in 4, as the store counts missions from 1.
const RecordKeys& RecordKeysOf() {
    static const RecordKeys keys = [] {
        RecordKeys k;
        for (int i = 0; i < StaticData::kLevels; ++i) {
            k.time[i] = std::string(StaticData::_record_time) + std::to_string(i + 1);
            k.stop[i] = std::string(StaticData::_record_stop) + std::to_string(i + 1);
        }
        return k;
    }();
    return keys;
}

// Seconds the autopilot needs for each mission, with a quarter on top, rounded up to 5 s.
constexpr std::array<int, StaticData::kLevels> kParSeconds{60,  35,  60,  60,  60,
                                                           120, 115, 120, 230, 285};

}  // namespace

// Built on first use, then shared: a change made through GetMission stays until Reset builds the
// table again.
std::array<Mission, StaticData::kLevels>& StaticData::missions() {
    static std::array<Mission, kLevels> table = MissionTable();
    return table;
}

void StaticData::Init() {
    if (Loaded) return;
    // The tables must be filled before Load, which asks them for the highest level allowed and
    // writes the stored levels into them.
    InitUpgrades();
    InitAchivments();
    Load();
    GameSettings::Load();
    Loaded = true;
}

void StaticData::InitUpgrades() {
    const std::vector<int> prices{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000};
    const std::vector<float> percent{0, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    // Emplace leaves an existing entry alone, so without clearing, a second call would keep the
    // old tracks.
    Upgrades.clear();
    Upgrades.emplace(UpgradeType::Engine, Upgrade(prices, percent));
    Upgrades.emplace(UpgradeType::Brakes, Upgrade(prices, percent));
    Upgrades.emplace(UpgradeType::Capacity,
                     Upgrade(prices, {5, 7, 9, 11, 13, 15, 16, 17, 18, 19, 21}));
}

void StaticData::InitAchivments() {
    achivments.clear();
    achivments.Add(Achivment(1, "Careful Driver", {10, 20, 50, 80, 120}));
    achivments.Add(Achivment(2, "On Target", {1, 3, 5, 7, 10}));
    achivments.Add(Achivment(3, "Speed Lover", {90, 100, 110, 120, 130}));
    achivments.Add(Achivment(4, "Station Collector", {5, 10, 20, 30, 50}));
    achivments.Add(Achivment(5, "Money Maker", {1000, 5000, 10000, 20000, 40000}));
}

// Whether the store is fresh is settled before anything is written, because Save creates the coin
// key that the test looks for.
void StaticData::Load() {
    using eng::PlayerPrefs;
    // A store without coins has never been saved by the game: it starts from the defaults,
    // but whatever keys it already holds (a preference set from the command line, say) are
    // kept rather than overwritten.
    const bool fresh = !PlayerPrefs::HasKey(_gold);
    // A store edited by hand or damaged may hold anything: every number that indexes a
    // table or counts progress is brought back into its range here, once.
    gold = LoadClamped(_gold, kStartGold, 0, std::numeric_limits<int>::max());
    // A missing level gives 1 in either case, as LoadClamped raises the fallback 0 to the lower
    // bound.
    LastLevel = LoadClamped(_level, fresh ? 1 : 0, 1, kLevels);
    LastLine = LoadClamped("line", 1, 1, kLines);
    // With no stored flag, a fresh store means a new player and true, an older save means false. A
    // stored number other than 1 also counts as false.
    first_time = PlayerPrefs::GetInt(_first_time, fresh ? 1 : 0) == 1;
    const std::pair<UpgradeType, std::string_view> keys[] = {{UpgradeType::Engine, _engine},
                                                             {UpgradeType::Brakes, _brakes},
                                                             {UpgradeType::Capacity, _capacity}};
    for (const auto& [type, key] : keys) {
        Upgrade& u = Upgrades[type];
        u.level = LoadClamped(key, 0, 0, u.MaxLevel());
    }
    for (Achivment& a : achivments) {
        const AchivKeys& keys = KeysOf(a);
        a.SetLevel(LoadClamped(keys.level, 0, 0, a.MaxLevel()));
        a.SetValue(PlayerPrefs::GetInt(keys.value, 0));
    }
    const RecordKeys& records = RecordKeysOf();
    for (int i = 0; i < kLevels; ++i) {
        record_time[i] = LoadClamped(records.time[i], 0, 0, std::numeric_limits<int>::max());
        // A missing key has to be told apart from a stored 0, which is a perfect stop; hence -1
        // for no record.
        record_stop[i] = PlayerPrefs::HasKey(records.stop[i])
                             ? LoadClamped(records.stop[i], 0, 0, std::numeric_limits<int>::max())
                             : -1;
    }
    // Writes the defaults, so the next start finds a coin key and is no longer fresh.
    if (fresh) Save();
}

void StaticData::LoadDefault() {
    LastLevel = 1;
    gold = kStartGold;
    first_time = true;
    Save();
}

void StaticData::Save() {
    using eng::PlayerPrefs;
    PlayerPrefs::SetInt(_gold, gold);
    PlayerPrefs::SetInt(_level, LastLevel);
    PlayerPrefs::SetInt("line", LastLine);
    PlayerPrefs::SetInt(_first_time, first_time ? 1 : 0);
    PlayerPrefs::SetInt(_engine, Upgrades[UpgradeType::Engine].level);
    PlayerPrefs::SetInt(_brakes, Upgrades[UpgradeType::Brakes].level);
    PlayerPrefs::SetInt(_capacity, Upgrades[UpgradeType::Capacity].level);
    for (const Achivment& a : achivments) {
        const AchivKeys& keys = KeysOf(a);
        PlayerPrefs::SetInt(keys.level, a.Level());
        PlayerPrefs::SetInt(keys.value, a.CurrentValue());
    }
    // Records only once there is one, so a save without any looks as it always did.
    const RecordKeys& records = RecordKeysOf();
    // The two tests differ because 0 means no record for a time but a perfect one for a stop. A
    // record key already in the store is not removed by this.
    for (int i = 0; i < kLevels; ++i) {
        if (record_time[i] > 0) PlayerPrefs::SetInt(records.time[i], record_time[i]);
        if (record_stop[i] >= 0) PlayerPrefs::SetInt(records.stop[i], record_stop[i]);
    }
    PlayerPrefs::Save();
}

StaticData::NewRecords StaticData::RecordWin(int level, float seconds, float stop_accuracy) {
    NewRecords got;
    // A free ride has level 0 and leaves here, without a save.
    if (level < 1 || level > kLevels) return got;
    const int i = level - 1;
    const int tenths = Tenths(seconds);
    // An equal time is not a new record; 0 has to be tested apart, since no time could be lower.
    if (record_time[i] == 0 || tenths < record_time[i]) {
        got.time = true;
        record_time[i] = tenths;
    }
    if (stop_accuracy >= 0.0f) {
        const int cm = Centimetres(stop_accuracy);
        if (record_stop[i] < 0 || cm < record_stop[i]) {
            got.stop = true;
            record_stop[i] = cm;
        }
    }
    // Saves even when no record fell, so other progress changed by the win is stored too.
    Save();
    return got;
}

int StaticData::Tenths(float seconds) {
    // Rounds up: 12.34 s gives 124, while exactly 12.5 s stays 125. The lower bound of 1 keeps a
    // ride of 0 s from reading as "no record".
    return std::max(1, int(std::ceil(double(seconds) * 10.0 - 1e-6)));
}

int StaticData::Centimetres(float metres) {
    // Rounds to the nearest centimetre, so 1.234 m gives 123.
    return metres < 0.0f ? -1 : int(std::lround(double(metres) * 100.0));
}

int StaticData::ParSeconds(int level) {
    return level >= 1 && level <= kLevels ? kParSeconds[level - 1] : 0;
}

int StaticData::Stars(int level) {
    if (level < 1 || level > kLevels) return 0;
    // A mission before the last one opened was won, also in a save older than the records.
    const int won = level < LastLevel ? 1 : 0;
    // With LastLevel 4, missions 1 to 3 have at least one star even without records. The best time
    // and the best stop may come from different rides, so the stars here can exceed those of each
    // single ride.
    return std::max(won, StarsFor(level, record_time[level - 1], record_stop[level - 1]));
}

int StaticData::StarsFor(int level, int tenths, int stop_cm) {
    if (level < 1 || level > kLevels || tenths <= 0) return 0;
    // Each test adds 0 or 1. For mission 1, with a par of 60 s, 580 tenths and 80 cm give 3 stars,
    // 610 tenths and 80 cm give 2, and 610 tenths without a stop give 1.
    return 1 + (stop_cm >= 0 && stop_cm <= kStarStopCm) + (tenths <= ParSeconds(level) * 10);
}

void StaticData::EraseProgress() {
    // The settings are the player's choice, not progress: they survive.
    std::vector<std::pair<std::string_view, int>> kept;
    // Only settings present in the store are copied; the others stay absent and keep their
    // defaults.
    for (int i = 0; i < GameSettings::kSettings; ++i) {
        const std::string_view key = GameSettings::Key(GameSettings::Setting(i));
        if (eng::PlayerPrefs::HasKey(key)) kept.emplace_back(key, eng::PlayerPrefs::GetInt(key));
    }
    // Deleting is needed because Save skips missing records and would leave the old record keys in
    // place.
    eng::PlayerPrefs::DeleteAll();
    for (const auto& [key, value] : kept) eng::PlayerPrefs::SetInt(key, value);
    // The members must be reset as well, since Save at the end writes the store from them.
    LastLevel = 1;
    LastLine = 1;
    CurrentLevel = 0;
    CurrentLine = 1;
    gold = kStartGold;
    first_time = true;
    // Only the levels go back; the prices and values of the tracks stay usable without another
    // Init.
    for (auto& [type, u] : Upgrades) u.level = 0;
    for (Achivment& a : achivments) {
        a.SetLevel(0);
        a.SetValue(0);
    }
    record_time.fill(0);
    record_stop.fill(-1);
    Save();
}

// Hands out the shared entry itself, so a caller that changes it changes the mission for everyone.
Mission& StaticData::GetMission(int ID) {
    if (ID < 1 || ID > kLevels) {
        const int clamped = ID < 1 ? 1 : kLevels;
        eng::Log::Warning("There is no mission " + std::to_string(ID) + "; using mission " +
                          std::to_string(clamped));
        ID = clamped;
    }
    return missions()[ID - 1];
}

float StaticData::UpgradeValue(UpgradeType type) {
    // A lookup with find adds no empty track to the map when the tables are not filled.
    auto it = Upgrades.find(type);
    return it == Upgrades.end() ? 0.0f : it->second.Value();
}

void StaticData::Reset() {
    // Makes the next Init fill the tables and read the store again; until then the coins are 0,
    // not kStartGold.
    Loaded = false;
    LastLevel = 1;
    CurrentLevel = 0;
    LastLine = 1;
    CurrentLine = 1;
    gold = 0;
    first_time = true;
    Upgrades.clear();
    achivments.clear();
    // Undoes changes made to missions through GetMission.
    missions() = MissionTable();
    record_time.fill(0);
    record_stop.fill(-1);
    GameSettings::Reset();
}

}  // namespace metro
