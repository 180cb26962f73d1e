#include "rules/StaticData.h"

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "rules/GameSettings.h"
#include "rules/LoadClamped.h"

namespace metro {

namespace {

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

const AchivKeys& KeysOf(const Achivment& a) {
    static std::vector<AchivKeys> made;
    for (const AchivKeys& k : made)
        if (k.name == a.Name) return k;
    made.push_back({a.Name, AchivKey("AchivLvl_", a.Name), AchivKey("AchivVal_", a.Name)});
    return made.back();
}

}  // namespace

std::array<Mission, StaticData::kLevels>& StaticData::missions() {
    static std::array<Mission, kLevels> table = MissionTable();
    return table;
}

void StaticData::Init() {
    if (Loaded) return;
    InitUpgrades();
    InitAchivments();
    Load();
    GameSettings::Load();
    Loaded = true;
}

void StaticData::InitUpgrades() {
    const std::vector<int> prices{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000};
    const std::vector<float> percent{0, 10, 15, 20, 25, 30, 35, 40, 45, 50};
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

void StaticData::Load() {
    using eng::PlayerPrefs;
    // A store without coins has never been saved by the game: it starts from the defaults,
    // but whatever keys it already holds (a preference set from the command line, say) are
    // kept rather than overwritten.
    const bool fresh = !PlayerPrefs::HasKey(_gold);
    // A store edited by hand or damaged may hold anything: every number that indexes a
    // table or counts progress is brought back into its range here, once.
    gold = LoadClamped(_gold, kStartGold, 0, std::numeric_limits<int>::max());
    LastLevel = LoadClamped(_level, fresh ? 1 : 0, 1, kLevels);
    LastLine = LoadClamped("line", 1, 1, kLines);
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
    PlayerPrefs::Save();
}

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
    auto it = Upgrades.find(type);
    return it == Upgrades.end() ? 0.0f : it->second.Value();
}

void StaticData::Reset() {
    Loaded = false;
    LastLevel = 1;
    CurrentLevel = 0;
    LastLine = 1;
    CurrentLine = 1;
    gold = 0;
    first_time = true;
    Upgrades.clear();
    achivments.clear();
    missions() = MissionTable();
    GameSettings::Reset();
}

}  // namespace metro
