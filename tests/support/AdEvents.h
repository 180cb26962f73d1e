#pragma once
// Drops every subscription to the ad SDK's events, so that one test's listeners never hear
// the next test's ads.
#include "engine/ads/AdMediation.h"

namespace testsupport {

inline void ClearAdEvents() {
    using eng::AdMediation;
    AdMediation::OnSdkInitializedEvent.Clear();
    AdMediation::OnInterstitialLoadedEvent.Clear();
    AdMediation::OnInterstitialLoadFailedEvent.Clear();
    AdMediation::OnInterstitialAdFailedToDisplayEvent.Clear();
    AdMediation::OnInterstitialHiddenEvent.Clear();
    AdMediation::OnRewardedAdLoadedEvent.Clear();
    AdMediation::OnRewardedAdLoadFailedEvent.Clear();
    AdMediation::OnRewardedAdFailedToDisplayEvent.Clear();
    AdMediation::OnRewardedAdDisplayedEvent.Clear();
    AdMediation::OnRewardedAdHiddenEvent.Clear();
    AdMediation::OnRewardedAdReceivedRewardEvent.Clear();
}

}  // namespace testsupport
