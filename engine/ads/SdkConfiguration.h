#pragma once
#include <string>

namespace eng {

// What the ad SDK reports with its initialised event.
struct SdkConfiguration {
    std::string networkName;   // the network that serves the ads
    bool sdkKeyValid = false;  // the key set before initialisation had the right form
};

}  // namespace eng
