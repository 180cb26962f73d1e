/*
 * Wires the services at start-up and builds their scene objects. InstallServices stores the
 * settings, sets the app identifier, applies the player's consent and installs the house ad
 * network and the ride hooks; these look up consent and the ads manager at the moment of each
 * call, so both may change later. The scene builders create the ads manager, the cross-promotion
 * banner and the share row, adding the controlling component after the widgets it works with.
 * Settings live in one static slot, which InstalledServices fills from disk when nothing was
 * installed.
 */
#include "content/services/ServicesContent.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ads/AdMediation.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ride/RideHooks.h"
#include "services/CrossPromoBanner.h"
#include "services/PrivacyConsent.h"
#include "services/PromoListClient.h"
#include "services/ZRAdsManager.h"
#include "services/ZRSocialButtons.h"

namespace metro::content {

namespace {

// Drawn over the game's own canvases, below the house ads' overlay.
constexpr int kFakeAdSortingOrder = 29000;
constexpr eng::Vector2 kShareButtonSize{150, 56};

eng::RectTransform& Stretched(std::string_view name, eng::Transform& parent) {
    eng::RectTransform& rt = eng::RectTransform::Create(name, &parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
}

eng::Text& Label(eng::Transform& parent, std::string_view text, int fontSize, eng::Color color) {
    // The text gets a child object of its own, stretched over the parent, so it can sit on an
    // object that already has an Image.
    eng::Text& label = Stretched("Text", parent).gameObject().AddComponent<eng::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(eng::TextAnchor::MiddleCenter);
    label.SetColor(color);
    return label;
}

// A button with a solid background and a label, anchored by its upper right corner.
eng::Button& LabelledButton(eng::Transform& parent, std::string_view name, std::string_view text,
                            eng::Vector2 size, eng::Vector2 fromUpperRight, eng::Color background) {
    eng::RectTransform& rt = eng::RectTransform::Create(name, &parent);
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    // Measured from the parent's upper right corner, so negative values move inwards: {-32, -32}
    // is 32 left and 32 down.
    rt.SetAnchoredPosition(fromUpperRight);
    rt.SetSizeDelta(size);
    rt.gameObject().AddComponent<eng::Image>().SetColor(background);
    eng::Button& button = rt.gameObject().AddComponent<eng::Button>();
    Label(rt.transform(), text, 26, eng::Color::white());
    return button;
}

// The house network's view of a promotion list download: the creatives it names.
class PromoHouseList : public eng::HouseList {
public:
    // Shares ownership of the download, so it lives at least as long as this view of it.
    explicit PromoHouseList(std::shared_ptr<PromoList> list) : list_(std::move(list)) {}
    bool Ready() override { return list_->Ready(); }
    bool ok() const override { return list_->ok(); }
    const std::vector<eng::HouseCreative>& creatives() const override {
        // The function returns a reference, so the empty result must outlive the call; it stands
        // in while no entries can be read.
        static const std::vector<eng::HouseCreative> none;
        const PromoEntries* entries = PromoListClient::Read(*list_);
        return entries ? entries->creatives : none;
    }

private:
    std::shared_ptr<PromoList> list_;
};

}  // namespace

ServicesSettings LoadServicesSettings(const std::string& dataDir) {
    ServicesSettings settings;
    std::string error;
    // An empty dataDir means the folder data under the working directory, not the file system
    // root.
    const std::string path = (dataDir.empty() ? std::string("data") : dataDir) + "/" +
                             std::string(ServicesSettings::kFileName);
    if (!ServicesSettings::Load(path, settings, error)) {
        eng::Log::Warning("services settings not used: " + error);
        // A fresh object, because the failed load may have filled part of `settings`.
        return ServicesSettings{};
    }
    return settings;
}

namespace {
std::optional<ServicesSettings>& Installed() {
    // Created on first use. Empty is distinct from default settings, so InstalledServices can tell
    // whether anything was installed.
    static std::optional<ServicesSettings> settings;
    return settings;
}
}  // namespace

const ServicesSettings& InstalledServices(const std::string& dataDir) {
    // Once the slot is filled, dataDir is ignored, even if it differs. The returned reference
    // points into the slot: ForgetInstalledServices ends its life and InstallServices overwrites
    // what it shows.
    if (!Installed()) Installed() = LoadServicesSettings(dataDir);
    return *Installed();
}

void ForgetInstalledServices() {
    Installed().reset();
}

void InstallServices(const ServicesSettings& settings) {
    Installed() = settings;
    eng::Application::SetIdentifier(settings.appIdentifier);
    PrivacyConsent::Apply();

    eng::HouseAdNetwork::Settings house;
    // Captures a copy of the address template, since the network may outlive `settings`.
    house.fetchList = [urlTemplate =
                           settings.bannerServerURL]() -> std::shared_ptr<eng::HouseList> {
        // Asked on every fetch, not once at start-up, so an answer changed during play counts from
        // the next fetch.
        if (!PrivacyConsent::Granted()) return nullptr;
        const std::string address = CrossPromoBanner::ListAddressForThisApp(urlTemplate);
        if (address.empty()) return nullptr;
        return std::make_shared<PromoHouseList>(PromoListClient::Fetch(address));
    };
    eng::AdMediation::SetNetwork(std::make_unique<eng::HouseAdNetwork>(std::move(house)));

    // The ride asks for its interstitials through this hook; a ride started without a
    // manager (no menu before it) shows none.
    RideHooks::show_interstitial = [] {
        // Looked up on each request because the manager may be built later, with a scene.
        if (auto ads = ZRAdsManager::Instance()) ads->ShowInterstitial();
    };
    // Reports no ad when there is no manager.
    RideHooks::full_screen_ad_showing = [] {
        auto ads = ZRAdsManager::Instance();
        return ads && ads->IsShowingFullScreenAd();
    };
}

ZRAdsManager& BuildAdsManager(const AdsManagerOptions& options) {
    eng::GameObject& root = eng::GameObject::Create("ZRAdsManager");

    eng::RectTransform& canvas = eng::RectTransform::Create("AdCanvas", &root.transform());
    canvas.gameObject().AddComponent<eng::Canvas>().SetSortingOrder(kFakeAdSortingOrder);
    // The backdrop keeps taps away from the game below while the fake ad shows.
    Stretched("Backdrop", canvas.transform())
        .gameObject()
        .AddComponent<eng::Image>()
        .SetColor(eng::Color(0.05f, 0.05f, 0.08f, 0.95f));
    eng::Text& message = Label(canvas.transform(), "", 72, eng::Color::white());
    // Label calls its object Text. The manager isn't handed this object, the canvas or the close
    // button in the callback below, so their names and nesting may matter to it.
    message.gameObject().SetName("FakeMessageText");
    LabelledButton(canvas.transform(), "CloseButton", "Close", {200, 72}, {-32, -32},
                   eng::Color(0.75f, 0.1f, 0.1f, 1.0f));
    canvas.gameObject().SetActive(false);

    // Added last, when the hidden canvas and its children exist. If an earlier manager is alive,
    // the returned one is about to go, so use ZRAdsManager::Instance() rather than keep this
    // reference.
    return root.AddComponent<ZRAdsManager>([&](ZRAdsManager& m) {
        m.isDebugAds = options.isDebugAds;
        m.isNeedBanner = options.isNeedBanner;
        m.isUsedMediationSDK = options.isUsedMediationSDK;
        m.maxInterstitialId = options.maxInterstitialId;
        m.maxRewardedId = options.maxRewardedId;
        m.maxBannerId = options.maxBannerId;
    });
}

CrossPromoBanner& BuildCrossPromoBanner(eng::Transform& canvas, const ServicesSettings& settings,
                                        bool showOnStart, bool onceShow) {
    eng::RectTransform& own = Stretched("CrossPromoCanvas", canvas);
    own.transform().SetAsLastSibling();
    eng::Canvas& bannerCanvas = own.gameObject().AddComponent<eng::Canvas>();
    // Disables the Canvas component and not the object, because CrossPromoBanner sits on the same
    // object and would be switched off with it.
    bannerCanvas.SetEnabled(false);

    eng::RectTransform& picture = eng::RectTransform::Create("Banner", &own.transform());
    picture.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    picture.SetPivot({0.5f, 0.0f});
    picture.SetAnchoredPosition({0, 24});
    picture.SetSizeDelta({640, 160});
    eng::Image& image = picture.gameObject().AddComponent<eng::Image>();
    image.SetPreserveAspect(true);
    eng::Button& open = picture.gameObject().AddComponent<eng::Button>();

    // A child of the picture, so it lies over the corner and takes its tap before the picture's
    // own button.
    eng::Button& close = LabelledButton(picture.transform(), "CloseButton", "X", {48, 48}, {0, 0},
                                        eng::Color(0.1f, 0.1f, 0.1f, 0.85f));

    CrossPromoBanner& banner =
        own.gameObject().AddComponent<CrossPromoBanner>([&](CrossPromoBanner& b) {
            b.showOnStart = showOnStart;
            b.onceShow = onceShow;
            b.removeThisApp = true;
            b.bannerServerURL = settings.bannerServerURL;
            b.uiBannerImg = &image;
        });
    open.onClick.Add(&banner, &CrossPromoBanner::BtnBanner);
    close.onClick.AddListener([c = eng::Ref<eng::Canvas>(&bannerCanvas)] {
        if (c) c->SetEnabled(false);
    });
    return banner;
}

ZRSocialButtons& BuildSocialButtons(eng::Transform& canvas, const ServicesSettings& settings,
                                    std::string title, std::string description) {
    eng::RectTransform& own = Stretched("SocialButtonsCanvas", canvas);
    own.gameObject().AddComponent<eng::Canvas>();
    // 150 + 12 = 162, so the three upper right corners lie at x -24, -186 and -348 from the right
    // edge.
    constexpr float kStep = kShareButtonSize.x + 12.0f;
    eng::Button& facebook =
        BuildShareButton(own.transform(), "FacebookButton", "Facebook", {-24, -24});
    eng::Button& vk = BuildShareButton(own.transform(), "VkButton", "VK", {-24 - kStep, -24});
    eng::Button& privacy = BuildPrivacyButton(own.transform(), {-24 - 2 * kStep, -24});
    return own.gameObject().AddComponent<ZRSocialButtons>([&](ZRSocialButtons& b) {
        b.title = std::move(title);
        b.description = std::move(description);
        b.facebookButton = &facebook;
        b.vkButton = &vk;
        b.privacyButton = &privacy;
        b.privacyTable = settings.privacy;
    });
}

eng::Button& BuildShareButton(eng::Transform& parent, std::string_view name, std::string_view label,
                              eng::Vector2 position) {
    return LabelledButton(parent, name, label, kShareButtonSize, position,
                          eng::Color(0.16f, 0.32f, 0.62f, 1.0f));
}

eng::Button& BuildPrivacyButton(eng::Transform& parent, eng::Vector2 position) {
    return LabelledButton(parent, "PrivacyButton", "Privacy", kShareButtonSize, position,
                          eng::Color(0.3f, 0.3f, 0.3f, 1.0f));
}

}  // namespace metro::content
