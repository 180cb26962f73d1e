/*
 * Keeps the state of ad units and banners between the game's calls and the installed network, and
 * turns the network's reports into events. Calls reach one MediationState, which either queues a
 * failure or passes the request on. The network answers through Initialized and Report, which
 * change the state at once but leave the event in a queue. Poll, run by the frame hook, updates
 * the network and then delivers that queue. Loads, shows and new banners get through to the
 * network only after it has reported itself initialised.
 */
#include "engine/ads/AdMediation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ads/AdErrorCode.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace eng {

namespace {

using Outcome = AdNetwork::Outcome;

// A full-screen unit as the mediation layer sees it.
struct Unit {
    AdFormat format;
    std::string id;
    bool loading = false;
    bool ready = false;
};

// One event waiting for the next frame.
struct Pending {
    bool initialized = false;  // the SDK's initialised event; otherwise an ad outcome
    AdFormat format = AdFormat::Interstitial;
    Outcome outcome = Outcome::Loaded;
    std::string adUnitId;
    int errorCode = 0;
    AdReward reward;
    SdkConfiguration configuration;
};

struct MediationHook : FrameHook {
    void OnFrameInput() override { AdMediation::Poll(); }
    // Events meant for the old world's scenes do not reach the next one.
    void OnRuntimeEnd() override;
};

struct MediationState : AdNetwork::Listener {
    std::unique_ptr<AdNetwork> network;
    std::string key;
    bool initializing = false;
    bool initialized = false;
    std::vector<Unit> units;
    std::vector<std::string> banners;
    bool showing = false;  // a full-screen ad is on screen
    std::vector<Pending> queue;
    // The batch Poll is walking through. It is empty between polls, so swapping it with queue also
    // empties queue.
    std::vector<Pending> delivering;
    MediationHook hook;

    MediationState() { Install(nullptr); }

    // The old network loses its listener before it is destroyed, so nothing it reports while going
    // away lands in the new state. Null becomes a HouseAdNetwork, so the network pointer is set
    // from construction on.
    void Install(std::unique_ptr<AdNetwork> next) {
        if (network) network->SetListener(nullptr);
        network = next ? std::move(next) : std::make_unique<HouseAdNetwork>();
        network->SetListener(this);
        key.clear();
        initializing = initialized = showing = false;
        units.clear();
        banners.clear();
        queue.clear();
    }

    // Format and id are matched together, so one id used for both formats gives two units. Adding
    // a unit can move the vector's storage, so a returned reference holds only until the next new
    // unit.
    Unit& UnitOf(AdFormat format, std::string_view id) {
        for (Unit& u : units)
            if (u.format == format && u.id == id) return u;
        units.push_back({format, std::string(id)});
        return units.back();
    }

    void Queue(Pending p) {
        queue.push_back(std::move(p));
        AdMediation::Attach();
    }
    void QueueOutcome(AdFormat format, Outcome outcome, std::string_view id, int errorCode = 0,
                      const AdReward& reward = {}) {
        Pending p;
        p.format = format;
        p.outcome = outcome;
        p.adUnitId = std::string(id);
        p.errorCode = errorCode;
        p.reward = reward;
        Queue(std::move(p));
    }

    void Initialized(const SdkConfiguration& configuration) override {
        if (initialized) return;  // the event comes once
        initialized = true;
        initializing = false;
        Pending p;
        p.initialized = true;
        p.configuration = configuration;
        Queue(std::move(p));
    }

    // The state changes here, ahead of the event: a unit is ready from the report on, while its
    // Loaded event still waits for Poll. Displayed and Rewarded change nothing, as the ad stays on
    // screen until Hidden or DisplayFailed.
    void Report(AdFormat format, Outcome outcome, std::string_view id, int errorCode,
                const AdReward& reward) override {
        Unit& u = UnitOf(format, id);
        switch (outcome) {
            case Outcome::Loaded:
                u.loading = false;
                u.ready = true;
                break;
            case Outcome::LoadFailed:
                u.loading = false;
                break;
            case Outcome::DisplayFailed:
            case Outcome::Hidden:
                showing = false;
                break;
            case Outcome::Displayed:
            case Outcome::Rewarded:
                break;
        }
        QueueOutcome(format, outcome, id, errorCode, reward);
    }

    void Load(AdFormat format, std::string_view id) {
        AdMediation::Attach();
        if (id.empty())
            return QueueOutcome(format, Outcome::LoadFailed, id, AdErrorCode::InvalidAdUnitId);
        if (!initialized)
            return QueueOutcome(format, Outcome::LoadFailed, id, AdErrorCode::NotInitialized);
        Unit& u = UnitOf(format, id);
        if (u.loading) return;  // the load under way answers for this one too
        // An ad already held is announced again without asking the network for another.
        if (u.ready) return QueueOutcome(format, Outcome::Loaded, id);
        // Set before the call because the network may report from inside Load; set afterwards, it
        // would overwrite that report and leave the unit loading for good.
        u.loading = true;
        network->Load(format, u.id);
    }

    void Show(AdFormat format, std::string_view id) {
        AdMediation::Attach();
        // Refusals are queued directly, not through Report, which would clear showing on
        // DisplayFailed while the first ad is still on screen.
        if (showing)
            return QueueOutcome(format, Outcome::DisplayFailed, id, AdErrorCode::AlreadyShowing);
        if (!initialized)
            return QueueOutcome(format, Outcome::DisplayFailed, id, AdErrorCode::NotInitialized);
        Unit& u = UnitOf(format, id);
        if (!u.ready)
            return QueueOutcome(format, Outcome::DisplayFailed, id, AdErrorCode::AdNotReady);
        // One load serves one show, even if the display then fails. Both flags change before the
        // call, so a DisplayFailed reported from inside Show can still put showing back to false.
        u.ready = false;
        showing = true;
        network->Show(format, u.id);
    }

    bool HasBanner(std::string_view id) const {
        return std::find(banners.begin(), banners.end(), id) != banners.end();
    }

    // The initialised entry is sorted out first because it keeps the default format and outcome,
    // and would otherwise pass for a loaded interstitial.
    void Deliver(const Pending& p) {
        if (p.initialized) return AdMediation::OnSdkInitializedEvent.Invoke(p.configuration);
        const std::string& id = p.adUnitId;
        if (p.format == AdFormat::Interstitial) {
            switch (p.outcome) {
                case Outcome::Loaded:
                    return AdMediation::OnInterstitialLoadedEvent.Invoke(id);
                case Outcome::LoadFailed:
                    return AdMediation::OnInterstitialLoadFailedEvent.Invoke(id, p.errorCode);
                case Outcome::DisplayFailed:
                    return AdMediation::OnInterstitialAdFailedToDisplayEvent.Invoke(id,
                                                                                    p.errorCode);
                case Outcome::Hidden:
                    return AdMediation::OnInterstitialHiddenEvent.Invoke(id);
                case Outcome::Displayed:
                case Outcome::Rewarded:
                    return;  // interstitials have no such events
            }
            return;
        }
        switch (p.outcome) {
            case Outcome::Loaded:
                return AdMediation::OnRewardedAdLoadedEvent.Invoke(id);
            case Outcome::LoadFailed:
                return AdMediation::OnRewardedAdLoadFailedEvent.Invoke(id, p.errorCode);
            case Outcome::DisplayFailed:
                return AdMediation::OnRewardedAdFailedToDisplayEvent.Invoke(id, p.errorCode);
            case Outcome::Displayed:
                return AdMediation::OnRewardedAdDisplayedEvent.Invoke(id);
            case Outcome::Hidden:
                return AdMediation::OnRewardedAdHiddenEvent.Invoke(id);
            case Outcome::Rewarded:
                return AdMediation::OnRewardedAdReceivedRewardEvent.Invoke(id, p.reward);
        }
    }
};

// Built on first use. The constructor must not reach State itself, as the static would still be
// under construction.
MediationState& State() {
    static MediationState state;
    return state;
}

void MediationHook::OnRuntimeEnd() {
    // Only the waiting events go; the network, the initialised flag and the units are left as they
    // are.
    State().queue.clear();
}

}  // namespace

// Checks the form alone: 85 or 87 characters fail, and so does an empty key. The explicit ranges
// keep the result independent of the locale.
bool AdMediation::IsValidSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

void AdMediation::SetSdkKey(std::string_view key) {
    State().key = std::string(key);
    if (key.empty()) {
        Log::Info("Ads: this build has no SDK key; only networks that need no account serve ads");
    } else if (!IsValidSdkKey(key)) {
        Log::Warning("Ads: the SDK key of this build is not valid (" + std::to_string(key.size()) +
                     " characters; it takes 86 ASCII letters, digits, '-' or '_')");
    }
}

void AdMediation::InitializeSdk() {
    MediationState& s = State();
    Attach();
    if (s.initialized || s.initializing) return;
    // Set before the network is asked, as one that answers from inside Initialize clears it again
    // through Initialized. An invalid key does not stop the start; the network just receives the
    // verdict in sdkKeyValid.
    s.initializing = true;
    SdkConfiguration configuration;
    configuration.sdkKeyValid = IsValidSdkKey(s.key);
    s.network->Initialize(configuration);
}

void AdMediation::LoadInterstitial(std::string_view adUnitId) {
    State().Load(AdFormat::Interstitial, adUnitId);
}

void AdMediation::ShowInterstitial(std::string_view adUnitId) {
    State().Show(AdFormat::Interstitial, adUnitId);
}

void AdMediation::LoadRewardedAd(std::string_view adUnitId) {
    State().Load(AdFormat::Rewarded, adUnitId);
}

void AdMediation::ShowRewardedAd(std::string_view adUnitId) {
    State().Show(AdFormat::Rewarded, adUnitId);
}

bool AdMediation::IsShowingFullScreen() {
    return State().showing;
}

// Searches without UnitOf, so asking about an unknown unit does not add it.
bool AdMediation::IsRewardedAdReady(std::string_view adUnitId) {
    for (const Unit& u : State().units)
        if (u.format == AdFormat::Rewarded && u.id == adUnitId) return u.ready;
    return false;
}

void AdMediation::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    MediationState& s = State();
    Attach();
    if (adUnitId.empty()) return Log::Warning("Ads: a banner needs an ad unit identifier");
    if (!s.initialized) return Log::Warning("Ads: banner asked for before the SDK was initialised");
    std::string id(adUnitId);
    // A repeated id is already listed, so only its view is replaced; banners keeps one entry per
    // id, and one DestroyBanner removes it.
    if (s.HasBanner(id))
        s.network->DestroyBanner(id);
    else
        s.banners.push_back(id);
    s.network->CreateBanner(id, position);
}

void AdMediation::SetBannerBackgroundColor(std::string_view adUnitId, Color color) {
    MediationState& s = State();
    if (s.HasBanner(adUnitId)) s.network->SetBannerBackgroundColor(std::string(adUnitId), color);
}

void AdMediation::ShowBanner(std::string_view adUnitId) {
    MediationState& s = State();
    if (s.HasBanner(adUnitId)) s.network->ShowBanner(std::string(adUnitId));
}

void AdMediation::DestroyBanner(std::string_view adUnitId) {
    MediationState& s = State();
    auto it = std::find(s.banners.begin(), s.banners.end(), adUnitId);
    if (it == s.banners.end()) return;
    s.banners.erase(it);
    s.network->DestroyBanner(std::string(adUnitId));
}

void AdMediation::SetNetwork(std::unique_ptr<AdNetwork> network) {
    State().Install(std::move(network));
}

AdNetwork& AdMediation::network() {
    return *State().network;
}

void AdMediation::Poll() {
    MediationState& s = State();
    // Updating first lets what the network reports in this step go out in the same poll. Delivery
    // keeps the queue's order, so a Rewarded queued before Hidden arrives first.
    s.network->Update();
    if (s.queue.empty()) return;
    // What the handlers cause waits for the next frame.
    s.delivering.swap(s.queue);
    for (const Pending& p : s.delivering) s.Deliver(p);
    s.delivering.clear();
}

std::size_t AdMediation::queuedCount() {
    return State().queue.size();
}

// Without a Runtime nothing is hooked up, and queued events stay until Poll is called directly.
void AdMediation::Attach() {
    if (Runtime::Exists()) Runtime::Current().AddFrameHook(&State().hook);
}

}  // namespace eng
