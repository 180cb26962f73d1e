#pragma once
#include <string>
#include <vector>

namespace metro {

// An achievement that grows in levels as its value passes rising goals.
class Achivment {
public:
    int ID = 0;
    std::string Name;
    std::vector<int> goals;  // strictly rising thresholds

    Achivment() = default;
    Achivment(int id, std::string name, std::vector<int> goals_)
        : ID(id), Name(std::move(name)), goals(std::move(goals_)) {}

    void SetValue(int val) { current_value = val; }
    void SetLevel(int val) { achiv_level = val; }
    // Adds to the value, then raises the level by one when the next goal is reached.
    // True when a level was gained; one call gains at most one level.
    bool AddValueAndCheckLevel(int val);
    // The gap between the next goal and the one just reached; 0 at the top level.
    int DeltaToNextLevel() const;
    // The next goal; 0 at the top level.
    int CurrentLevelValue() const;
    int CurrentValue() const { return current_value; }
    int Level() const { return achiv_level; }
    int MaxLevel() const { return int(goals.size()); }

private:
    int current_value = 0;
    int achiv_level = 0;
};

}  // namespace metro
