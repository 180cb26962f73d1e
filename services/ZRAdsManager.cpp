/*
 * Keeps an interstitial and a rewarded ad loaded through the mediation SDK and passes their
 * outcome on as events. Start sets the SDK up; its initialised callback subscribes the ad handlers
 * and sends the first loads. From then on the callbacks drive a loop: success resets the failure
 * count, failure starts a delayed retry, and a closed ad or a failed display asks for the next
 * load. UnitState carries this from one callback to the next, and load requests have to pass
 * BeginLoad, or they would overlap.
 */
#include "services/ZRAdsManager.h"

#include <algorithm>

#include "engine/ads/AdMediation.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "services/AdsBuildSettings.h"
#include "services/PrivacyConsent.h"

namespace metro {

using eng::AdMediation;

namespace {
// One subscription per handler, however often the manager subscribes.
template <class E, class M>
void Subscribe(E& event, ZRAdsManager* manager, M method) {
    // Removing first makes this repeatable: the Initialize methods are public and may run twice,
    // and a doubled handler would handle each callback twice.
    event.Remove(manager, method);
    event.Add(manager, method);
}
}  // namespace

bool ZRAdsManager::IsAvailableRewarded() {
    ZRAdsManager* manager = instance_.get();
    return manager && manager->IsAvailableRewardedAds();
}

bool ZRAdsManager::IsAvailableInterstitial() {
    return instance_.get() != nullptr;
}

bool ZRAdsManager::IsAvailableRewardedAds() const {
    return AdMediation::IsRewardedAdReady(maxRewardedId);
}

void ZRAdsManager::Awake() {
    if (!instance_) {
        eng::DontDestroyOnLoad(gameObject());
        instance_ = this;
    } else if (instance_.get() != this) {
        // The flag makes Start and OnDestroy skip a copy, which returns before it has subscribed
        // to anything.
        isCopy_ = true;
        eng::Destroy(gameObject());
        return;
    }

    if (!eng::EventSystem::current())
        eng::Log::Error("It seems that the scene doesn't have EventSystem.");

    // A missing canvas or child leaves its reference null; the fake-ad methods check for that, so
    // these objects are optional.
    if (eng::Transform* canvas = transform().Find("AdCanvas")) {
        adCanvasGO = &canvas->gameObject();
        if (eng::Transform* text = canvas->Find("FakeMessageText"))
            fakeAdevertText = text->gameObject().GetComponent<eng::Text>();
        if (eng::Transform* button = canvas->Find("CloseButton"))
            fakeAdevertButton = button->gameObject().GetComponent<eng::Button>();
    }
    if (eng::Button* button = fakeAdevertButton.get())
        Subscribe(button->onClick, this, &ZRAdsManager::CloseFakeAd);
    CloseFakeAd();
}

void ZRAdsManager::Start() {
    if (isCopy_) return;
    if (isUsedMediationSDK) InitMediationSDK();
    PrivacyConsent::Changed.Remove(this, &ZRAdsManager::OnConsentChanged);
    PrivacyConsent::Changed.Add(this, &ZRAdsManager::OnConsentChanged);
}

// Ads the player has just allowed come without waiting out the back-off of the loads that
// found nothing while the network was closed.
void ZRAdsManager::OnConsentChanged() {
    // Before the SDK is ready there is nothing to restart: OnSdkInitialized sends the first loads
    // itself.
    if (!PrivacyConsent::Granted() || !sdkReady_) return;
    // Waiting retries must stop before the states are cleared, or they would wake later and ask
    // for loads of their own. Cleared states let BeginLoad pass at once and put the next failure
    // back to a 3 s wait.
    StopAllCoroutines();
    interstitial_ = {};
    rewarded_ = {};
    LoadMaxInterstitial();
    LoadMaxRewardedAd();
}

void ZRAdsManager::OnDisable() {
    // Deactivation stops the routines, so cr_RetryLoad will not clear these flags; left set, they
    // would make BeginLoad refuse later loads. The loading flag stays, as the SDK's answer can
    // still arrive.
    interstitial_.retryWaiting = false;
    rewarded_.retryWaiting = false;
}

void ZRAdsManager::OnDestroy() {
    if (!isCopy_) Unsubscribe();
}

void ZRAdsManager::InitMediationSDK() {
    // Subscribed before InitializeSdk, so that the callback is not missed however soon it comes.
    Subscribe(AdMediation::OnSdkInitializedEvent, this, &ZRAdsManager::OnSdkInitialized);
    AdMediation::SetSdkKey(AdsBuildSettings::sdkKey());
    AdMediation::InitializeSdk();
}

void ZRAdsManager::OnSdkInitialized(const eng::SdkConfiguration&) {
    sdkReady_ = true;
    InitializeInterstitial();
    InitializeRewarded();
}

void ZRAdsManager::InitializeInterstitial() {
    // The handlers go in before the first load so that its answer finds them.
    Subscribe(AdMediation::OnInterstitialLoadedEvent, this,
              &ZRAdsManager::OnInterstitialLoadedEvent);
    Subscribe(AdMediation::OnInterstitialLoadFailedEvent, this,
              &ZRAdsManager::OnInterstitialFailedEvent);
    Subscribe(AdMediation::OnInterstitialAdFailedToDisplayEvent, this,
              &ZRAdsManager::InterstitialFailedToDisplayEvent);
    Subscribe(AdMediation::OnInterstitialHiddenEvent, this,
              &ZRAdsManager::OnInterstitialDismissedEvent);
    LoadMaxInterstitial();
}

void ZRAdsManager::InitializeRewarded() {
    Subscribe(AdMediation::OnRewardedAdLoadedEvent, this, &ZRAdsManager::OnRewardedAdLoadedEvent);
    Subscribe(AdMediation::OnRewardedAdLoadFailedEvent, this,
              &ZRAdsManager::OnRewardedAdFailedEvent);
    Subscribe(AdMediation::OnRewardedAdFailedToDisplayEvent, this,
              &ZRAdsManager::OnRewardedAdFailedToDisplayEvent);
    Subscribe(AdMediation::OnRewardedAdDisplayedEvent, this,
              &ZRAdsManager::OnRewardedAdDisplayedEvent);
    Subscribe(AdMediation::OnRewardedAdHiddenEvent, this,
              &ZRAdsManager::OnRewardedAdDismissedEvent);
    Subscribe(AdMediation::OnRewardedAdReceivedRewardEvent, this,
              &ZRAdsManager::OnRewardedAdReceivedRewardEvent);
    LoadMaxRewardedAd();
}

void ZRAdsManager::Unsubscribe() {
    // These events are static and outlive this object, so a handler left behind would refer to a
    // destroyed manager. A new subscription to one of them needs its Remove here. If the SDK never
    // initialised, some handlers were never added; removing them is what Subscribe does on first
    // use too.
    PrivacyConsent::Changed.Remove(this, &ZRAdsManager::OnConsentChanged);
    AdMediation::OnSdkInitializedEvent.Remove(this, &ZRAdsManager::OnSdkInitialized);
    AdMediation::OnInterstitialLoadedEvent.Remove(this, &ZRAdsManager::OnInterstitialLoadedEvent);
    AdMediation::OnInterstitialLoadFailedEvent.Remove(this,
                                                      &ZRAdsManager::OnInterstitialFailedEvent);
    AdMediation::OnInterstitialAdFailedToDisplayEvent.Remove(
        this, &ZRAdsManager::InterstitialFailedToDisplayEvent);
    AdMediation::OnInterstitialHiddenEvent.Remove(this,
                                                  &ZRAdsManager::OnInterstitialDismissedEvent);
    AdMediation::OnRewardedAdLoadedEvent.Remove(this, &ZRAdsManager::OnRewardedAdLoadedEvent);
    AdMediation::OnRewardedAdLoadFailedEvent.Remove(this, &ZRAdsManager::OnRewardedAdFailedEvent);
    AdMediation::OnRewardedAdFailedToDisplayEvent.Remove(
        this, &ZRAdsManager::OnRewardedAdFailedToDisplayEvent);
    AdMediation::OnRewardedAdDisplayedEvent.Remove(this, &ZRAdsManager::OnRewardedAdDisplayedEvent);
    AdMediation::OnRewardedAdHiddenEvent.Remove(this, &ZRAdsManager::OnRewardedAdDismissedEvent);
    AdMediation::OnRewardedAdReceivedRewardEvent.Remove(
        this, &ZRAdsManager::OnRewardedAdReceivedRewardEvent);
}

bool ZRAdsManager::BeginLoad(UnitState& unit) {
    const double now = eng::Time::unscaledTimeAsDouble();
    if (unit.retryWaiting) return false;
    // A load begun at 100 s on the real-time clock holds off requests until 160 s; the next
    // request after that goes out and restarts the count, even if the game clock is paused.
    if (unit.loading && now - unit.loadStartedAt < kLoadTimeout) return false;
    unit.loading = true;
    unit.loadStartedAt = now;
    return true;
}

void ZRAdsManager::LoadFailed(UnitState& unit, bool rewarded) {
    unit.loading = false;
    ++unit.failuresInARow;
    // After a timeout two loads may be unanswered, and both can fail. The second failure then only
    // raises the count; another routine would break the rule of one waiting retry per unit.
    if (unit.retryWaiting) return;
    unit.retryWaiting = true;
    StartCoroutine(cr_RetryLoad(rewarded, RetryDelay(unit.failuresInARow)));
}

void ZRAdsManager::LoadSucceeded(UnitState& unit) {
    unit.loading = false;
    unit.failuresInARow = 0;
}

float ZRAdsManager::RetryDelay(int failuresInARow) {
    float delay = kRetryDelay;
    // Gives 3, 6, 12, 24, 48 and 96 s for one to six failures; the seventh reaches 192 and is cut
    // to 120. Ending the loop at the cap keeps the delay from growing without bound while offline.
    for (int i = 1; i < failuresInARow && delay < kMaxRetryDelay; ++i) delay *= 2.0f;
    return std::min(delay, kMaxRetryDelay);
}

void ZRAdsManager::LoadMaxInterstitial() {
    if (BeginLoad(interstitial_)) AdMediation::LoadInterstitial(maxInterstitialId);
}

void ZRAdsManager::LoadMaxRewardedAd() {
    if (BeginLoad(rewarded_)) AdMediation::LoadRewardedAd(maxRewardedId);
}

// A routine rather than a delayed call: its frame comes from the routine pool, so an
// offline player's retries do not touch the heap.
eng::Routine ZRAdsManager::cr_RetryLoad(bool rewarded, float seconds) {
    co_await eng::WaitForSeconds{seconds};
    if (rewarded) {
        // Cleared before the load, because BeginLoad refuses while the flag is set and the retry
        // would be lost.
        rewarded_.retryWaiting = false;
        LoadMaxRewardedAd();
    } else {
        interstitial_.retryWaiting = false;
        LoadMaxInterstitial();
    }
}

// ---- interstitial events -----------------------------------------------------------------

void ZRAdsManager::OnInterstitialLoadedEvent(const std::string&) {
    LoadSucceeded(interstitial_);
}

void ZRAdsManager::OnInterstitialFailedEvent(const std::string&, int) {
    LoadFailed(interstitial_, false);
}

void ZRAdsManager::InterstitialFailedToDisplayEvent(const std::string&, int) {
    LoadMaxInterstitial();
}

void ZRAdsManager::OnInterstitialDismissedEvent(const std::string&) {
    InterstitialCompleted.Invoke();
    LoadMaxInterstitial();
}

// ---- rewarded events ---------------------------------------------------------------------

void ZRAdsManager::OnRewardedAdLoadedEvent(const std::string&) {
    LoadSucceeded(rewarded_);
}

void ZRAdsManager::OnRewardedAdFailedEvent(const std::string&, int) {
    LoadFailed(rewarded_, true);
}

void ZRAdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, int) {
    LoadMaxRewardedAd();
}

void ZRAdsManager::OnRewardedAdDisplayedEvent(const std::string&) {}

void ZRAdsManager::OnRewardedAdDismissedEvent(const std::string&) {
    IncentivizedIncomplited.Invoke();
    LoadMaxRewardedAd();
}

void ZRAdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const eng::AdReward&) {
    IncentivizedComplited.Invoke();
    // Closing the ad asks again in OnRewardedAdDismissedEvent; BeginLoad drops the later of the
    // two requests while the first one's load is under way.
    LoadMaxRewardedAd();
}

// ---- showing -----------------------------------------------------------------------------

void ZRAdsManager::ShowInterstitial() {
    // The fake ad replaces the SDK call, so debug mode needs no loaded ad.
    if (isDebugAds) return ShowFakeAd("Interstitial");
    AdMediation::ShowInterstitial(maxInterstitialId);
}

void ZRAdsManager::ShowRewarded() {
    if (isDebugAds) return ShowFakeAd("Incentivized");
    AdMediation::ShowRewardedAd(maxRewardedId);
}

void ZRAdsManager::ShowFakeAd(const std::string& message) {
    if (eng::GameObject* canvas = adCanvasGO.get()) canvas->SetActive(true);
    if (eng::Text* text = fakeAdevertText.get()) text->SetText(message);
}

void ZRAdsManager::CloseFakeAd() {
    if (eng::GameObject* canvas = adCanvasGO.get()) canvas->SetActive(false);
    InterstitialCompleted.Invoke();
}

bool ZRAdsManager::IsShowingFullScreenAd() const {
    const eng::GameObject* canvas = adCanvasGO.get();
    return (canvas && canvas->activeSelf()) || AdMediation::IsShowingFullScreen();
}

// ---- banner ------------------------------------------------------------------------------

void ZRAdsManager::ShowBanner() {
    if (isNeedBanner) Invoke(&ZRAdsManager::CreateBanner, 2.0f);
}

void ZRAdsManager::CreateBanner() {
    // The colour and show calls address the banner by its id, so it has to be created first.
    AdMediation::CreateBanner(maxBannerId, maxBannerType);
    AdMediation::SetBannerBackgroundColor(maxBannerId, eng::Color::white());
    AdMediation::ShowBanner(maxBannerId);
}

void ZRAdsManager::HideBanner() {
    // A banner still waiting to be created would otherwise appear after it was hidden.
    CancelInvoke(&ZRAdsManager::CreateBanner);
    AdMediation::DestroyBanner(maxBannerId);
}

// ---- test loaders ------------------------------------------------------------------------

void ZRAdsManager::LoadInterstitialAdsTest() {
    // Without the SDK set up, no handler would be there to take the answer, and the unit would
    // stay marked as loading until the timeout.
    if (isUsedMediationSDK) LoadMaxInterstitial();
}

void ZRAdsManager::LoadRewardAdsTest() {
    if (isUsedMediationSDK) LoadMaxRewardedAd();
}

}  // namespace metro
