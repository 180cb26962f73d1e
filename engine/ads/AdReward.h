#pragma once
#include <string>

namespace eng {

// What a rewarded ad grants when it has been watched: a label and an amount.
struct AdReward {
    std::string label;
    int amount = 0;
};

}  // namespace eng
