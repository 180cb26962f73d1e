/*
 * Serves ads from a downloaded list of creatives and builds their views out of scene objects. Each
 * full-screen slot and each banner owns a Fetch, which Begin starts and Advance moves from waiting
 * for the list, to waiting for the picture, to ready or failed; those waiting for the list share
 * one request. Update drives these steps, then reports full-screen results and refreshes banners.
 * Show builds the single overlay from a slot's finished picture, and Update later reveals the
 * close button and reports the reward of a rewarded ad.
 */
#include "engine/ads/HouseAdNetwork.h"

#include <algorithm>
#include <utility>

#include "engine/ads/AdErrorCode.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/RemotePicture.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

constexpr Vector2 kBannerSize{728.0f, 90.0f};

double Now() {
    return Time::unscaledTimeAsDouble();
}

// The anchors span min to max as fractions of the parent, and the zero size delta makes the
// rectangle exactly that area. With {0.05, 0.08} to {0.95, 0.92}, a parent of 1000 by 500 gives
// 900 by 420.
RectTransform& Stretched(std::string_view name, Transform& parent, Vector2 min = {0, 0},
                         Vector2 max = {1, 1}) {
    RectTransform& rt = RectTransform::Create(name, &parent);
    rt.SetAnchors(min, max);
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    return rt;
}

// A root canvas over everything, kept across scene loads.
GameObject& OverlayCanvas(std::string_view name, int sortingOrder) {
    GameObject& root = GameObject::Create(name);
    RectTransform::Of(root);
    root.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    DontDestroyOnLoad(root);
    return root;
}

// The creative's picture, fitted inside the rectangle; a tap opens its address.
Button& PictureButton(Transform& parent, Vector2 min, Vector2 max,
                      std::shared_ptr<const Sprite> sprite, std::string clickUrl) {
    RectTransform& rt = Stretched("Picture", parent, min, max);
    Image& image = rt.gameObject().AddComponent<Image>();
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    Button& button = rt.gameObject().AddComponent<Button>();
    button.onClick.AddListener([url = std::move(clickUrl)] {
        if (!url.empty()) Application::OpenURL(url);
    });
    return button;
}

}  // namespace

HouseAdNetwork::HouseAdNetwork() : HouseAdNetwork(Settings{}) {}

HouseAdNetwork::HouseAdNetwork(Settings settings) : settings_(std::move(settings)) {}

HouseAdNetwork::~HouseAdNetwork() {
    // Scene objects live only while a runtime does (and the network may outlive the object
    // registry itself at exit).
    if (!Runtime::Exists()) return;
    RemoveOverlay();
    for (Banner& b : banners_)
        if (GameObject* view = b.view.get()) Destroy(*view);
}

GameObject* HouseAdNetwork::overlay() const {
    return overlay_.get();
}

Button* HouseAdNetwork::pictureButton() const {
    return pictureButton_.get();
}

Button* HouseAdNetwork::closeButton() const {
    return closeButton_.get();
}

GameObject* HouseAdNetwork::bannerView(std::string_view adUnitId) const {
    for (const Banner& b : banners_)
        if (b.adUnitId == adUnitId) return b.view.get();
    return nullptr;
}

void HouseAdNetwork::Initialize(const SdkConfiguration& configuration) {
    SdkConfiguration ours = configuration;
    // Only the name is added. The report goes out from inside this call, whatever sdkKeyValid
    // says.
    ours.networkName = "house";
    ReportInitialized(ours);
}

// ---- getting a creative ------------------------------------------------------------------

void HouseAdNetwork::Begin(Fetch& fetch) {
    // Drops any earlier sprite or error. A list is fresh while its age is below listLifetime: read
    // at 100 with a lifetime of 60, it serves until just before 160. A negative listTime_ counts
    // as no list, and a clock that stands before listTime_ also leads to a new request.
    fetch = Fetch{};
    const bool fresh =
        listTime_ >= 0.0 && Now() >= listTime_ && Now() - listTime_ < settings_.listLifetime;
    if (fresh) return ChooseCreative(fetch);
    // A request under way is joined instead of starting a second one. With no fetchList, or one
    // that returns nothing, the fetch fails at once with NoFill.
    if (!listRequest_ && settings_.fetchList) listRequest_ = settings_.fetchList();
    if (!listRequest_) {
        fetch.stage = Fetch::Stage::Failed;
        fetch.errorCode = AdErrorCode::NoFill;
        return;
    }
    fetch.stage = Fetch::Stage::List;
    // A list that is already there (a shared, finished download) is read on the next Update.
}

void HouseAdNetwork::ChooseCreative(Fetch& fetch) {
    if (creatives_.empty()) {
        fetch.stage = Fetch::Stage::Failed;
        fetch.errorCode = AdErrorCode::NoFill;
        return;
    }
    // The list is not empty here, so both bounds are valid indices: 0 and 2 for three creatives.
    // The fetch keeps its own copy, which a later list does not change.
    fetch.creative = creatives_[std::size_t(Random::Range(0, int(creatives_.size()) - 1))];
    fetch.picture = RemotePicture::Fetch(fetch.creative.imageUrl);
    fetch.stage = Fetch::Stage::Picture;
    Advance(fetch, false);  // a picture in the cache (or held off) answers at once
}

// A failed request leaves the previous creatives and their time as they were, so the old list does
// not become fresh again.
void HouseAdNetwork::ReceiveList() {
    if (!listRequest_ || !listRequest_->Ready()) return;
    if (listRequest_->ok()) {
        creatives_ = listRequest_->creatives();
        listTime_ = Now();
    }
}

// Does nothing unless the awaited data is there, so it can run every frame. In the List stage, a
// finished request with listArrived false means a failed download. ChooseCreative calls back into
// here, so a cached picture can take a fetch from List to Ready in one call.
void HouseAdNetwork::Advance(Fetch& fetch, bool listArrived) {
    if (fetch.stage == Fetch::Stage::List) {
        if (!listRequest_ || !listRequest_->Ready()) return;
        if (listArrived) return ChooseCreative(fetch);
        fetch.stage = Fetch::Stage::Failed;  // Http has logged why
        fetch.errorCode = AdErrorCode::NetworkError;
        return;
    }
    if (fetch.stage != Fetch::Stage::Picture || !fetch.picture->Ready()) return;
    std::shared_ptr<RemotePicture> picture = std::move(fetch.picture);
    if (!picture->ok()) {  // Http or the picture has logged why
        fetch.stage = Fetch::Stage::Failed;
        fetch.errorCode =
            picture->undecodable() ? AdErrorCode::InvalidCreative : AdErrorCode::NetworkError;
        return;
    }
    std::shared_ptr<Texture2D> texture = picture->texture();
    const float w = float(texture->width()), h = float(texture->height());
    fetch.sprite = Sprite::Create(std::move(texture), Rect(0, 0, w, h));
    fetch.stage = Fetch::Stage::Ready;
}

void HouseAdNetwork::Update() {
    bool listArrived = false;
    if (listRequest_ && listRequest_->Ready()) {
        ReceiveList();
        listArrived = listRequest_->ok();
        // Everything waiting for the list is answered below; the next load asks again.
        for (FullScreen& s : slots_) Advance(s.fetch, listArrived);
        for (Banner& b : banners_) Advance(b.fetch, listArrived);
        // Reset only after both loops, because Advance needs the request to answer a waiting
        // fetch; without it the fetch would stay in the List stage.
        listRequest_.reset();
    }
    // FinishFullScreen reports from inside this loop, which relies on the listener only queueing:
    // one that called Load straight away could add a slot during the iteration.
    for (FullScreen& s : slots_) {
        Advance(s.fetch, listArrived);
        FinishFullScreen(s);
    }
    for (Banner& b : banners_) {
        Advance(b.fetch, listArrived);
        RefreshBanner(b);
    }

    // Runs once per overlay, as closeShown_ then blocks it. An ad shown at 100 with a delay of 5
    // pays on the first Update from 105 on, and CloseTapped refuses earlier taps, so Rewarded
    // comes before Hidden.
    if (overlay_ && !closeShown_ && Now() - shownAt_ >= settings_.closeButtonDelay) {
        closeShown_ = true;
        if (Button* close = closeButton_.get()) close->gameObject().SetActive(true);
        if (showingFormat_ == AdFormat::Rewarded)
            Report(AdFormat::Rewarded, Outcome::Rewarded, showingUnit_, 0, settings_.reward);
    }
}

// ---- full-screen ads ---------------------------------------------------------------------

HouseAdNetwork::FullScreen& HouseAdNetwork::SlotOf(AdFormat format, const std::string& adUnitId) {
    for (FullScreen& s : slots_)
        if (s.format == format && s.adUnitId == adUnitId) return s;
    slots_.push_back({format, adUnitId, {}});
    return slots_.back();
}

void HouseAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    FullScreen& slot = SlotOf(format, adUnitId);
    Begin(slot.fetch);
    FinishFullScreen(slot);
}

// Returning to Idle makes each result go out once, though Update calls this every frame. After
// Ready the sprite and creative stay in the fetch for Show; after Failed the fetch is reset once
// its error code has been sent.
void HouseAdNetwork::FinishFullScreen(FullScreen& slot) {
    if (slot.fetch.stage == Fetch::Stage::Ready) {
        slot.fetch.stage = Fetch::Stage::Idle;  // reported; kept until shown
        Report(slot.format, Outcome::Loaded, slot.adUnitId);
    } else if (slot.fetch.stage == Fetch::Stage::Failed) {
        slot.fetch.stage = Fetch::Stage::Idle;
        Report(slot.format, Outcome::LoadFailed, slot.adUnitId, slot.fetch.errorCode);
        slot.fetch = Fetch{};
    }
}

void HouseAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    FullScreen& slot = SlotOf(format, adUnitId);
    // The ad leaves the slot whatever happens next, so a second Show without a new Load finds no
    // sprite. The creative is copied before the reset because its click address is needed below.
    std::shared_ptr<const Sprite> sprite = std::move(slot.fetch.sprite);
    HouseCreative creative = slot.fetch.creative;
    slot.fetch = Fetch{};
    if (!sprite || overlay_) {
        return Report(format, Outcome::DisplayFailed, adUnitId,
                      overlay_ ? AdErrorCode::AlreadyShowing : AdErrorCode::AdNotReady);
    }

    GameObject& root = OverlayCanvas("HouseAd", settings_.sortingOrder);
    // An opaque backdrop takes every tap that misses the picture and the close button.
    Stretched("Backdrop", root.transform())
        .gameObject()
        .AddComponent<Image>()
        .SetColor(Color(0.0f, 0.0f, 0.0f, 0.92f));
    pictureButton_ = &PictureButton(root.transform(), {0.05f, 0.08f}, {0.95f, 0.92f},
                                    std::move(sprite), creative.clickUrl);

    RectTransform& close = RectTransform::Create("CloseButton", &root.transform());
    close.SetAnchors({1, 1}, {1, 1});
    close.SetPivot({1, 1});
    // With anchor and pivot both in the top right corner, the offset of -24 and the size of 72 put
    // the button between 24 and 96 units from the top and right edges.
    close.SetAnchoredPosition({-24, -24});
    close.SetSizeDelta({72, 72});
    close.gameObject().AddComponent<Image>().SetColor(Color(0.15f, 0.15f, 0.15f, 0.9f));
    Button& closeButton = close.gameObject().AddComponent<Button>();
    closeButton.onClick.AddListener([this] { CloseTapped(); });
    Text& cross = Stretched("Text", close.transform()).gameObject().AddComponent<Text>();
    cross.SetText("X");
    cross.SetFontSize(40);
    cross.SetAlignment(TextAnchor::MiddleCenter);
    cross.SetColor(Color::white());
    close.gameObject().SetActive(false);
    closeButton_ = &closeButton;

    overlay_ = &root;
    showingFormat_ = format;
    showingUnit_ = adUnitId;
    shownAt_ = Now();
    closeShown_ = false;
    Report(format, Outcome::Displayed, adUnitId);
}

void HouseAdNetwork::CloseTapped() {
    if (!overlay_ || !closeShown_) return;
    RemoveOverlay();
    Report(showingFormat_, Outcome::Hidden, showingUnit_);
}

void HouseAdNetwork::RemoveOverlay() {
    // The listener captures this network, so it is removed first, which matters when the
    // destructor calls here. showingFormat_ and showingUnit_ stay set, as CloseTapped still reads
    // them for its Hidden report.
    if (Button* b = closeButton_.get()) b->onClick.Clear();
    if (GameObject* root = overlay_.get()) Destroy(*root);
    overlay_ = nullptr;
    pictureButton_ = nullptr;
    closeButton_ = nullptr;
}

// ---- banners -----------------------------------------------------------------------------

HouseAdNetwork::Banner* HouseAdNetwork::BannerOf(std::string_view adUnitId) {
    for (Banner& b : banners_)
        if (b.adUnitId == adUnitId) return &b;
    return nullptr;
}

void HouseAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    DestroyBanner(adUnitId);
    Banner& banner = banners_.emplace_back();
    banner.adUnitId = adUnitId;

    // Sorted one below the full-screen overlay, so that a full-screen ad covers the banners.
    GameObject& root = OverlayCanvas("HouseBanner", settings_.sortingOrder - 1);
    const Vector2 anchor = BannerAnchor(position);
    RectTransform& strip = RectTransform::Create("Banner", &root.transform());
    strip.SetAnchors(anchor, anchor);
    // The anchor doubles as the pivot, which keeps the strip inside the screen edge: BottomCenter
    // gives (0.5, 0), so it reaches 364 to each side of the middle and 90 up from the bottom.
    strip.SetPivot(anchor);
    strip.SetSizeDelta(kBannerSize);
    strip.gameObject().AddComponent<Image>().SetColor(Color::clear());
    root.SetActive(false);
    banner.view = &root;
    Begin(banner.fetch);
    RefreshBanner(banner);
}

void HouseAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    Banner* banner = BannerOf(adUnitId);
    if (!banner || !banner->view) return;
    // The strip is found by the name CreateBanner gave it; if the names differ, the colour is not
    // applied.
    if (Transform* strip = banner->view->transform().Find("Banner"))
        if (Image* image = strip->gameObject().GetComponent<Image>()) image->SetColor(color);
}

void HouseAdNetwork::ShowBanner(const std::string& adUnitId) {
    if (Banner* banner = BannerOf(adUnitId)) {
        banner->shown = true;
        RefreshBanner(*banner);
    }
}

// A banner appears once it is shown and has its picture; one whose picture could not be
// had stays hidden, as there is nothing to promote.
void HouseAdNetwork::RefreshBanner(Banner& banner) {
    GameObject* view = banner.view.get();
    if (!view) return;
    // A banner's fetch stays at Ready, unlike a full-screen slot's, so the check on picture is
    // what keeps later refreshes from adding another button.
    if (banner.fetch.stage == Fetch::Stage::Ready && !banner.picture) {
        if (Transform* strip = view->transform().Find("Banner")) {
            Button& picture = PictureButton(*strip, {0, 0}, {1, 1}, banner.fetch.sprite,
                                            banner.fetch.creative.clickUrl);
            banner.picture = &picture.gameObject();
        }
    }
    // ShowBanner and the picture may come in either order; whichever is second makes the view
    // active, through ShowBanner itself or the refresh in Update.
    view->SetActive(banner.shown && banner.picture);
}

void HouseAdNetwork::DestroyBanner(const std::string& adUnitId) {
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const Banner& b) { return b.adUnitId == adUnitId; });
    if (it == banners_.end()) return;
    if (GameObject* view = it->view.get()) Destroy(*view);
    banners_.erase(it);
}

}  // namespace eng
