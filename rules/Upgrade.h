#pragma once
#include <vector>

namespace metro {

// One upgrade track: what each next step costs and what each level gives.
class Upgrade {
public:
    std::vector<int> prices;    // index = current level: the price of the next step
    std::vector<float> values;  // index = level
    int level = 0;              // steps bought

    Upgrade() = default;
    Upgrade(std::vector<int> prices_, std::vector<float> values_)
        : prices(std::move(prices_)), values(std::move(values_)) {}

    // What the current level gives. A level outside the table reads the nearest end, so a
    // damaged value never indexes outside it (loading already clamps stored levels).
    float Value() const {
        if (values.empty()) return 0.0f;
        if (level < 0) return values.front();
        if (level >= int(values.size())) return values.back();
        return values[level];
    }
    // The highest level the shop can reach: a step is offered while level + 1 is below the
    // number of prices.
    int MaxLevel() const { return prices.empty() ? 0 : int(prices.size()) - 1; }
};

}  // namespace metro
