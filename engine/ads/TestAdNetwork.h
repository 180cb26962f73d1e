#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"

namespace eng {

// An ad network for tests: answers loads and shows from a script, and lets the test play
// the player (close the ad, earn the reward). Everything it is asked is recorded.
//
// Unscripted, it initialises at once, every load fills and every show displays; a shown ad
// stays on screen until Close().
class TestAdNetwork : public AdNetwork {
public:
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        Color background = Color::clear();
        bool visible = false;
    };

    // The next `count` loads of that format fail with the code (after the ones already
    // scripted).
    void FailLoads(AdFormat format, int count, int errorCode);
    // The next show of that format fails to display with the code.
    void FailNextShow(AdFormat format, int errorCode);
    // Initialise answers only when FinishInitialize is called.
    void HoldInitialize() { holdInitialize_ = true; }
    void FinishInitialize();

    // ---- the player -----------------------------------------------------------------------------
    // Closes the ad on screen (reports Hidden); false when none shows.
    bool Close();
    // The rewarded ad on screen grants its reward; false when none shows.
    bool EarnReward(const AdReward& reward = {"coins", 1});
    bool showing() const { return showing_.has_value(); }
    AdFormat showingFormat() const { return showing_ ? showing_->format : AdFormat::Interstitial; }

    // ---- what was asked ---------------------------------------------------------------------
    // One line per call: "initialize", "load interstitial <id>", "show rewarded <id>",
    // "banner create <id> BottomCenter", "banner background <id>", "banner show <id>",
    // "banner destroy <id>".
    const std::vector<std::string>& calls() const { return calls_; }
    int CountCalls(std::string_view line) const;
    void ClearCalls() { calls_.clear(); }
    const Banner* banner(const std::string& adUnitId) const;
    std::optional<SdkConfiguration> configuration() const { return configuration_; }

    void Initialize(const SdkConfiguration& configuration) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    void Show(AdFormat format, const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

private:
    struct OnScreen {
        AdFormat format;
        std::string adUnitId;
    };
    std::deque<int> loadFailures_[2];
    std::optional<int> showFailure_[2];
    std::optional<OnScreen> showing_;
    std::vector<std::pair<std::string, Banner>> banners_;
    std::vector<std::string> calls_;
    std::optional<SdkConfiguration> configuration_;
    bool holdInitialize_ = false;
};

}  // namespace eng
