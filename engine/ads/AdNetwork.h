#pragma once
#include <string>
#include <string_view>

#include "engine/ads/AdFormat.h"
#include "engine/ads/AdReward.h"
#include "engine/ads/BannerPosition.h"
#include "engine/ads/SdkConfiguration.h"
#include "engine/core/Color.h"

namespace eng {

// An ad network behind AdMediation: it fetches and shows the ads. The mediation layer keeps
// the bookkeeping (initialised or not, which unit is loading, loaded or showing, which
// banners exist) and only asks a network for what makes sense at that moment: Load for a
// unit that is neither loading nor loaded, Show for a loaded unit while no full-screen ad
// shows, banner calls for a banner it created.
//
// A network reports every outcome through Report (from inside the call or on a later
// Update); the mediation layer queues the reports and delivers them as events on a later
// frame, so no caller ever hears back from inside its own call.
class AdNetwork {
public:
    enum class Outcome : unsigned char {
        Loaded,
        LoadFailed,
        DisplayFailed,
        Displayed,
        Hidden,
        Rewarded
    };

    // Where reports go: the mediation layer.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void Initialized(const SdkConfiguration& configuration) = 0;
        virtual void Report(AdFormat format, Outcome outcome, std::string_view adUnitId,
                            int errorCode, const AdReward& reward) = 0;
    };

    virtual ~AdNetwork() = default;

    // Begins the network's start-up; it reports Initialized once, now or later.
    virtual void Initialize(const SdkConfiguration& configuration) = 0;
    // Fetches an ad for the unit: reports Loaded or LoadFailed.
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    // Shows the loaded ad full-screen: reports DisplayFailed, or Displayed and later Hidden
    // when the player closes it (a rewarded ad reports Rewarded first when it was watched).
    virtual void Show(AdFormat format, const std::string& adUnitId) = 0;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    // Once per frame, in the frame's input step, while the mediation layer is in use.
    virtual void Update() {}

    // Connects the network to the mediation layer, which does it on installing it.
    void SetListener(Listener* listener) { listener_ = listener; }

protected:
    void ReportInitialized(const SdkConfiguration& configuration) {
        if (listener_) listener_->Initialized(configuration);
    }
    void Report(AdFormat format, Outcome outcome, std::string_view adUnitId, int errorCode = 0,
                const AdReward& reward = {}) {
        if (listener_) listener_->Report(format, outcome, adUnitId, errorCode, reward);
    }

private:
    Listener* listener_ = nullptr;
};

}  // namespace eng
