#pragma once

namespace metro {

// Services the ride asks for but does not own. The application-wide code that provides
// them (ads, the menu's upgrade shop) installs the hooks; without one, asking does
// nothing beyond what the ride itself reports.
struct RideHooks {
    // Asks for an interstitial ad; the ride never waits for it.
    static inline void (*show_interstitial)() = nullptr;
    // Whether a full-screen ad covers the game now. The ride is held while one does.
    static inline bool (*full_screen_ad_showing)() = nullptr;
    // Makes the menu open its upgrade shop when it loads next.
    static inline void (*open_upgrade_shop)() = nullptr;
};

}  // namespace metro
