#pragma once
#include <vector>

#include "engine/ads/HouseCreative.h"

namespace eng {

// The house network's promotion list as it arrives: Ready() advances it without waiting
// and says whether it has ended; then ok() says whether creatives() holds the list.
class HouseList {
public:
    virtual ~HouseList() = default;
    virtual bool Ready() = 0;
    virtual bool ok() const = 0;
    virtual const std::vector<HouseCreative>& creatives() const = 0;
};

}  // namespace eng
