#pragma once

namespace eng {

// The error codes that come with the load-failed and failed-to-display events.
struct AdErrorCode {
    static constexpr int NoFill = 204;             // the network has no ad to give
    static constexpr int NetworkError = -1000;     // the ad's files could not be downloaded
    static constexpr int InvalidCreative = -1001;  // the ad's picture could not be decoded
    static constexpr int NotInitialized = -2000;   // the SDK has not reported initialised yet
    static constexpr int InvalidAdUnitId = -2001;  // an empty ad unit identifier
    static constexpr int AdNotReady = -2002;       // show asked with no ad loaded
    static constexpr int AlreadyShowing = -2003;   // show asked while a full-screen ad shows
};

}  // namespace eng
