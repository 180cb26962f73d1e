#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/HouseCreative.h"
#include "engine/ads/HouseList.h"
#include "engine/scene/Ref.h"

namespace eng {

class Button;
class GameObject;
class RemotePicture;
class Sprite;

// The house ad network: shows our own promotions. A load downloads the promotion list (at
// most once per listLifetime), picks one of its creatives at random and downloads its
// picture; a show puts the picture full-screen on an overlay canvas above everything, with
// a close button that appears after closeButtonDelay seconds of real time (the game clock
// is usually paused behind an ad). A tap on the picture opens the creative's address. A
// rewarded ad pays its reward when the close button appears. Banners show a creative's
// picture in a strip at their position, once one has loaded.
//
// Without a list (no fetchList, or it gives no request) every load finds no fill.
class HouseAdNetwork : public AdNetwork {
public:
    struct Settings {
        // Starts, or joins, getting the promotion list; null when there is none.
        std::function<std::shared_ptr<HouseList>()> fetchList;
        float closeButtonDelay = 5.0f;
        AdReward reward{"reward", 1};
        int sortingOrder = 30000;
        double listLifetime = 600.0;  // seconds
    };

    HouseAdNetwork();
    explicit HouseAdNetwork(Settings settings);
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    const Settings& settings() const { return settings_; }
    // The full-screen ad on screen (null when none shows), its picture's button and its
    // close button (inactive until the delay has passed).
    GameObject* overlay() const;
    Button* pictureButton() const;
    Button* closeButton() const;
    // The banner's object, active while it is shown with a picture; null if not created.
    GameObject* bannerView(std::string_view adUnitId) const;

    void Initialize(const SdkConfiguration& configuration) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    void Show(AdFormat format, const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void Update() override;

private:
    // Getting one creative's picture: waiting for the list, then for the picture.
    struct Fetch {
        enum class Stage : unsigned char { Idle, List, Picture, Ready, Failed };
        Stage stage = Stage::Idle;
        HouseCreative creative;
        std::shared_ptr<RemotePicture> picture;
        std::shared_ptr<const Sprite> sprite;
        int errorCode = 0;
    };
    struct FullScreen {
        AdFormat format;
        std::string adUnitId;
        Fetch fetch;
    };
    struct Banner {
        std::string adUnitId;
        Fetch fetch;
        Ref<GameObject> view;
        Ref<GameObject> picture;
        bool shown = false;
    };

    void Begin(Fetch& fetch);
    void ChooseCreative(Fetch& fetch);
    void Advance(Fetch& fetch, bool listArrived);
    void ReceiveList();
    void FinishFullScreen(FullScreen& slot);
    void RefreshBanner(Banner& banner);
    void CloseTapped();
    FullScreen& SlotOf(AdFormat format, const std::string& adUnitId);
    Banner* BannerOf(std::string_view adUnitId);
    void RemoveOverlay();

    Settings settings_;
    std::vector<FullScreen> slots_;
    std::vector<Banner> banners_;
    std::vector<HouseCreative> creatives_;
    double listTime_ = -1.0;  // real time of the last list that arrived; < 0: none yet
    std::shared_ptr<HouseList> listRequest_;

    // The full-screen ad on screen.
    AdFormat showingFormat_ = AdFormat::Interstitial;
    std::string showingUnit_;
    Ref<GameObject> overlay_;
    Ref<Button> pictureButton_;
    Ref<Button> closeButton_;
    double shownAt_ = 0.0;
    bool closeShown_ = false;
};

}  // namespace eng
