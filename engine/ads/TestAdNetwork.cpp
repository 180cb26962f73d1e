/*
 * Plays a scripted ad network in memory: requests are logged in calls_ and answered through Report
 * before the method that received them returns. FailLoads and FailNextShow queue failures per
 * format, which later loads and shows use up; with none queued, a request succeeds. A successful
 * show fills showing_, which Close and EarnReward then act on in the player's place. Banners are
 * plain records that a test can inspect, and they report nothing.
 */
#include "engine/ads/TestAdNetwork.h"

#include <algorithm>

namespace eng {

namespace {
// Picks the slot in the two-element failure arrays: interstitial is 0, any other format shares 1.
int Index(AdFormat format) {
    return format == AdFormat::Interstitial ? 0 : 1;
}
std::string Line(std::string_view verb, AdFormat format, std::string_view id) {
    return std::string(verb) + " " + std::string(AdFormatName(format)) + " " + std::string(id);
}
}  // namespace

// Appends to the format's queue, so calls add up: FailLoads(format, 2, 7) then FailLoads(format,
// 1, 9) makes three loads fail with 7, 7 and 9, and the fourth fills.
void TestAdNetwork::FailLoads(AdFormat format, int count, int errorCode) {
    for (int i = 0; i < count; ++i) loadFailures_[Index(format)].push_back(errorCode);
}

void TestAdNetwork::FailNextShow(AdFormat format, int errorCode) {
    showFailure_[Index(format)] = errorCode;
}

void TestAdNetwork::Initialize(const SdkConfiguration& configuration) {
    calls_.push_back("initialize");
    configuration_ = configuration;
    configuration_->networkName = "test";
    if (!holdInitialize_) ReportInitialized(*configuration_);
}

// Called before Initialize, this reports nothing but lifts the hold, so the later Initialize
// answers at once.
void TestAdNetwork::FinishInitialize() {
    holdInitialize_ = false;
    if (configuration_) ReportInitialized(*configuration_);
}

void TestAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    calls_.push_back(Line("load", format, adUnitId));
    auto& failures = loadFailures_[Index(format)];
    if (failures.empty()) return Report(format, Outcome::Loaded, adUnitId);
    int code = failures.front();
    // Popped before reporting, so a load retried from within Report meets the next scripted
    // answer, not this one again.
    failures.pop_front();
    Report(format, Outcome::LoadFailed, adUnitId, code);
}

void TestAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    calls_.push_back(Line("show", format, adUnitId));
    // A scripted failure serves one show and leaves showing_ as it was.
    if (auto& failure = showFailure_[Index(format)]) {
        int code = *failure;
        failure.reset();
        return Report(format, Outcome::DisplayFailed, adUnitId, code);
    }
    showing_ = OnScreen{format, adUnitId};
    Report(format, Outcome::Displayed, adUnitId);
}

bool TestAdNetwork::Close() {
    if (!showing_) return false;
    OnScreen ad = *showing_;
    // Cleared before reporting, so code run by Report sees no ad on screen, and an ad it shows
    // there isn't wiped out afterwards.
    showing_.reset();
    Report(ad.format, Outcome::Hidden, ad.adUnitId);
    return true;
}

// The ad stays on screen after paying out; Close is still needed to end it.
bool TestAdNetwork::EarnReward(const AdReward& reward) {
    if (!showing_ || showing_->format != AdFormat::Rewarded) return false;
    Report(AdFormat::Rewarded, Outcome::Rewarded, showing_->adUnitId, 0, reward);
    return true;
}

int TestAdNetwork::CountCalls(std::string_view line) const {
    return int(std::count(calls_.begin(), calls_.end(), line));
}

// The pointer goes into banners_, so creating or destroying a banner can invalidate it.
const TestAdNetwork::Banner* TestAdNetwork::banner(const std::string& adUnitId) const {
    for (const auto& [id, b] : banners_)
        if (id == adUnitId) return &b;
    return nullptr;
}

void TestAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    calls_.push_back("banner create " + adUnitId + " " + std::string(BannerPositionName(position)));
    Banner b;
    b.position = position;
    // Ids aren't checked for duplicates: banner() finds the first entry, while colouring, showing
    // and destroying reach every entry with the id.
    banners_.emplace_back(adUnitId, b);
}

void TestAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    calls_.push_back("banner background " + adUnitId);
    for (auto& [id, b] : banners_)
        if (id == adUnitId) b.background = color;
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId) {
    calls_.push_back("banner show " + adUnitId);
    for (auto& [id, b] : banners_)
        if (id == adUnitId) b.visible = true;
}

void TestAdNetwork::DestroyBanner(const std::string& adUnitId) {
    calls_.push_back("banner destroy " + adUnitId);
    std::erase_if(banners_, [&](const auto& entry) { return entry.first == adUnitId; });
}

}  // namespace eng
