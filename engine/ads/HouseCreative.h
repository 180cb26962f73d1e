#pragma once
#include <string>

namespace eng {

// One of our own promotions that the house ad network can show: a picture, and the address
// a tap on it opens.
struct HouseCreative {
    std::string imageUrl;
    std::string clickUrl;
};

}  // namespace eng
