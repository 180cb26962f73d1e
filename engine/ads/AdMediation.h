#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/AdFormat.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdReward.h"
#include "engine/ads/BannerPosition.h"
#include "engine/ads/SdkConfiguration.h"
#include "engine/core/Color.h"
#include "engine/scene/Event.h"

namespace eng {

// The ad-mediation SDK: one account key, initialisation, interstitial, rewarded and banner
// ad units, over the installed AdNetwork.
//
// Every event is delivered on the main thread in the input step of a later frame (queued,
// never from inside the call that caused it): a show without a loaded ad reports its
// failure on the next frame, not from within ShowInterstitial.
//
//     AdMediation::OnSdkInitializedEvent.Add(this, &Ads::OnReady);
//     AdMediation::SetSdkKey(key);
//     AdMediation::InitializeSdk();
//
// Until a network is installed, a HouseAdNetwork without a promotion list serves (it finds
// no ad to load), so headless runs never touch the network.
class AdMediation {
public:
    // The account key: 86 ASCII letters, digits, '-' or '_'. Set it before InitializeSdk;
    // a key of another form is kept but logged as a warning (the key itself never is). An
    // empty key means the build has no account (only noted as information).
    static void SetSdkKey(std::string_view key);
    static bool IsValidSdkKey(std::string_view key);
    // Starts the network once; OnSdkInitializedEvent follows on a later frame.
    static void InitializeSdk();

    static void LoadInterstitial(std::string_view adUnitId);
    static void ShowInterstitial(std::string_view adUnitId);
    static void LoadRewardedAd(std::string_view adUnitId);
    static void ShowRewardedAd(std::string_view adUnitId);
    static bool IsRewardedAdReady(std::string_view adUnitId);
    // Whether a full-screen ad (interstitial or rewarded) is on screen now: from a show the
    // network took until it reports the ad hidden or not displayed.
    static bool IsShowingFullScreen();

    // A banner view at the position; hidden until ShowBanner. Creating it again replaces it.
    static void CreateBanner(std::string_view adUnitId, BannerPosition position);
    static void SetBannerBackgroundColor(std::string_view adUnitId, Color color);
    static void ShowBanner(std::string_view adUnitId);
    static void DestroyBanner(std::string_view adUnitId);

    // ---- events (ad unit identifier first; failures carry an AdErrorCode) -------------------
    static inline Event<const SdkConfiguration&> OnSdkInitializedEvent;
    static inline Event<const std::string&> OnInterstitialLoadedEvent;
    static inline Event<const std::string&, int> OnInterstitialLoadFailedEvent;
    static inline Event<const std::string&, int> OnInterstitialAdFailedToDisplayEvent;
    static inline Event<const std::string&> OnInterstitialHiddenEvent;
    static inline Event<const std::string&> OnRewardedAdLoadedEvent;
    static inline Event<const std::string&, int> OnRewardedAdLoadFailedEvent;
    static inline Event<const std::string&, int> OnRewardedAdFailedToDisplayEvent;
    static inline Event<const std::string&> OnRewardedAdDisplayedEvent;
    static inline Event<const std::string&> OnRewardedAdHiddenEvent;
    static inline Event<const std::string&, const AdReward&> OnRewardedAdReceivedRewardEvent;

    // ---- the platform side ------------------------------------------------------------------
    // Installs a network and starts over: not initialised, no key, nothing loaded, no
    // banners, undelivered events dropped. Subscriptions to the events stay. Null installs
    // the default network.
    static void SetNetwork(std::unique_ptr<AdNetwork> network);
    static AdNetwork& network();
    // Delivers the queued events and updates the network. The frame hook calls it; call it
    // directly only when no Runtime runs.
    static void Poll();
    static std::size_t queuedCount();
    // Makes sure the running Runtime polls; every call above does it.
    static void Attach();
};

}  // namespace eng
