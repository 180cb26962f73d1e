#pragma once
#include <string>

#include "engine/ads/AdReward.h"
#include "engine/ads/BannerPosition.h"
#include "engine/ads/SdkConfiguration.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace metro {

// The one place through which the game shows advertising: an interstitial, a rewarded ad
// (called incentivized in the events) and a banner, over the ad-mediation SDK. The first
// manager created survives scene loads and is Instance(); a later copy destroys its own
// object. After the SDK reports that it is initialised, each full-screen unit is always
// loading, loaded, on screen or waiting to retry a failed load. A unit has at most one load
// under way or one retry waiting: asking again meanwhile (a show with nothing loaded, a
// closed ad) joins it. Retries wait 3 s of game time after the first failure and twice as
// long after each further one, up to kMaxRetryDelay, until a load succeeds.
//
// In debug mode ShowInterstitial and ShowRewarded show a built-in fake ad on the manager's
// own canvas instead: the direct child "AdCanvas" of the manager's object, with the children
// "FakeMessageText" and "CloseButton". Build the children before adding the component.
//
// Callers check for a manager first, since a scene started on its own may have none:
//
//     if (auto ads = metro::ZRAdsManager::Instance()) ads->ShowInterstitial();
class ZRAdsManager : public eng::Behaviour {
public:
    // ---- set by the scene -----------------------------------------------------------------
    bool isDebugAds = false;
    bool isNeedBanner = false;
    std::string maxInterstitialId;
    std::string maxRewardedId;
    std::string maxBannerId;
    eng::BannerPosition maxBannerType = eng::BannerPosition::BottomCenter;
    bool isUsedMediationSDK = false;

    // ---- found at creation ----------------------------------------------------------------
    eng::Ref<eng::GameObject> adCanvasGO;
    eng::Ref<eng::Button> fakeAdevertButton;
    eng::Ref<eng::Text> fakeAdevertText;

    // The singleton; null until the first manager is created, and once it is gone.
    static eng::Ref<ZRAdsManager> Instance() { return instance_; }

    // Raised when the SDK grants the reward of a rewarded ad.
    static inline eng::Event<> IncentivizedComplited;
    // Raised whenever a rewarded ad is closed.
    static inline eng::Event<> IncentivizedIncomplited;
    // Raised when an interstitial is closed, and whenever the fake ad is closed.
    static inline eng::Event<> InterstitialCompleted;

    // Whether the singleton's SDK has a rewarded ad ready (false without a manager).
    static bool IsAvailableRewarded();
    // True whenever a manager exists, whether or not an interstitial has loaded.
    static bool IsAvailableInterstitial();
    bool IsAvailableRewardedAds() const;
    bool IsAvailableInterstitialAds() const { return true; }

    void InitMediationSDK();
    void InitializeInterstitial();
    void InitializeRewarded();
    // Ask the SDK for an ad, unless a load of that unit is under way or its retry waits.
    void LoadMaxInterstitial();
    void LoadMaxRewardedAd();
    // A failed load is tried again after this many seconds of game time, doubled after each
    // further failure in a row, never more than kMaxRetryDelay.
    static constexpr float kRetryDelay = 3.0f;
    static constexpr float kMaxRetryDelay = 120.0f;
    // A load the SDK never answered stops blocking new ones after this long (real time).
    static constexpr double kLoadTimeout = 60.0;
    static float RetryDelay(int failuresInARow);
    // Loads the interstitial (or the rewarded ad) again after `seconds` of game time; the
    // wait stands still while the game clock is paused.
    eng::Routine cr_RetryLoad(bool rewarded, float seconds);

    // Where one full-screen unit stands.
    struct UnitState {
        bool loading = false;       // a load is under way
        double loadStartedAt = 0;   // real time
        bool retryWaiting = false;  // cr_RetryLoad is waiting
        int failuresInARow = 0;
    };
    const UnitState& interstitialState() const { return interstitial_; }
    const UnitState& rewardedState() const { return rewarded_; }

    void ShowInterstitial();
    void ShowRewarded();
    void ShowFakeAd(const std::string& message);
    void CloseFakeAd();
    // Whether a full-screen ad of this manager (the SDK's or the fake one) covers the game.
    bool IsShowingFullScreenAd() const;

    // With isNeedBanner, creates the banner 2 s of game time later.
    void ShowBanner();
    void CreateBanner();
    void HideBanner();

    // Manual loads for test screens; only with isUsedMediationSDK.
    void LoadInterstitialAdsTest();
    void LoadRewardAdsTest();
    void LoadBannerAdsTest() {}

    // ---- SDK callbacks ----------------------------------------------------------------------
    void OnSdkInitialized(const eng::SdkConfiguration& configuration);
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const eng::AdReward& reward);

    // A copy that destroyed itself at creation does nothing more.
    bool isCopy() const { return isCopy_; }

    void Awake() override;
    void Start() override;
    // Deactivation stops the waiting retries; the next request loads at once.
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    // Whether a new load may go out now; marks it under way when it may.
    bool BeginLoad(UnitState& unit);
    void LoadFailed(UnitState& unit, bool rewarded);
    static void LoadSucceeded(UnitState& unit);

    void OnConsentChanged();

    bool sdkReady_ = false;
    UnitState interstitial_;
    UnitState rewarded_;

    bool isCopy_ = false;
    static inline eng::Ref<ZRAdsManager> instance_;
};

}  // namespace metro
