/*
 * Picks one promoted app at random, shows its picture on a canvas and opens its store page on a
 * tap. Start decides whether a showing is due, and Show launches ShowBanner, a coroutine that
 * waits for the delay, the consent, the list and the picture, and ends quietly if the list or the
 * picture can't be had. The canvas is enabled only at its end, together with bannerAppURL, which
 * BtnBanner opens. The static helpers parse lists and build addresses without touching the
 * banner's own state, so PromoListClient can use them as well.
 */
#include "services/CrossPromoBanner.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/RemotePicture.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "services/CrossPromoData.h"
#include "services/PrivacyConsent.h"
#include "services/PromoListClient.h"

namespace metro {

namespace {
constexpr float kDefaultDelay = 0.15f;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

// The search goes on behind the inserted text, so a replacement that contains the mark is not
// expanded again. The mark must not be empty: find would match everywhere and the loop might not
// end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
}  // namespace

std::string CrossPromoBanner::CrossGame::GetUrl() const {
    return "market://details?id=" + bundle;
}

eng::Canvas* CrossPromoBanner::CanvasBanner() const {
    return GetComponentInParent<eng::Canvas>();
}

// The first banner with onceShow to start claims the shared flag, even if showOnStart is false and
// nothing shows now. Later ones with onceShow don't show at start, while a banner without it
// ignores the flag.
void CrossPromoBanner::Start() {
    bool mayShow = false;
    if (!CrossPromoData::isCrossShowed) {
        mayShow = true;
        if (onceShow) CrossPromoData::isCrossShowed = true;
    } else {
        mayShow = !onceShow;
    }
    if (showOnStart && mayShow) {
        Show();
    } else {
        // A later call of Show then waits the default 0.15 s, not the delay set by the scene.
        delay = -1.0f;
    }
}

void CrossPromoBanner::Show() {
    StartCoroutine(ShowBanner());
}

eng::Routine CrossPromoBanner::ShowBanner() {
    co_await eng::WaitForSeconds{delay > 0.0f ? delay : kDefaultDelay};
    // Nothing is fetched before the player has allowed the network; a later yes (on the
    // privacy screen) lets this showing go on.
    while (!PrivacyConsent::Granted()) co_await eng::NextFrame{};

    const std::string address = ListAddressForThisApp(bannerServerURL);
    if (address.empty()) co_return;
    // This pointer keeps the list alive for the whole run, even if the client replaces or forgets
    // its own; entries below points into it.
    std::shared_ptr<PromoList> list = PromoListClient::Fetch(address);
    while (!list->Ready()) co_await eng::NextFrame{};
    const PromoEntries* entries = PromoListClient::Read(*list);
    if (!entries) co_return;  // a failed download is logged by Http

    // The list was read and checked once, off the frame thread; what is left is ours.
    tempBase = entries->games;
    // Trims the copy in tempBase; the list itself is shared with other readers.
    RemoveThis();
    if (tempBase.empty()) co_return;
    // A copy: another run may replace tempBase while this one downloads.
    const CrossGame chosen = tempBase[std::size_t(eng::Random::Range(0, int(tempBase.size()) - 1))];

    std::shared_ptr<eng::RemotePicture> picture = eng::RemotePicture::Fetch(chosen.img);
    co_await picture->Wait();
    if (!picture->ok()) co_return;  // Http or the picture has logged why; nothing shows
    std::shared_ptr<eng::Texture2D> texture = picture->texture();
    // Read first, because the texture is moved into the sprite below.
    const int w = texture->width(), h = texture->height();
    // Halving in integers puts the point on a whole pixel: a width of 101 gives 50/101, about
    // 0.495.
    auto sprite = eng::Sprite::Create(std::move(texture), eng::Rect(0, 0, float(w), float(h)),
                                      {float(w / 2) / float(w), float(h / 2) / float(h)});
    if (eng::Image* image = uiBannerImg.get()) {
        image->SetSprite(std::move(sprite));
        FitToPicture(*image, w, h);
    }
    if (eng::Canvas* canvas = CanvasBanner()) canvas->SetEnabled(true);
    bannerAppURL = chosen.GetUrl();
}

// The picture's rectangle takes the picture's shape inside the room the scene gave it, so
// that what sits on its corners (the close button) sits on the picture's corners.
void CrossPromoBanner::FitToPicture(eng::Image& image, int width, int height) {
    eng::RectTransform& rect = image.rectTransform();
    // The room is taken once, before the first resize; taken anew each time, it would shrink with
    // the pictures. In a room of 600 by 500, a 1200 by 500 picture is scaled by 0.5 to 600 by 250,
    // and a 500 by 500 one after it still gets its full size.
    if (bannerRoom.x <= 0.0f || bannerRoom.y <= 0.0f) bannerRoom = rect.sizeDelta();
    if (width <= 0 || height <= 0 || bannerRoom.x <= 0.0f || bannerRoom.y <= 0.0f) return;
    const float scale = std::min(bannerRoom.x / float(width), bannerRoom.y / float(height));
    rect.SetSizeDelta({float(width) * scale, float(height) * scale});
}

void CrossPromoBanner::BtnBanner() {
    eng::Log::Info("OPEN " + bannerAppURL);
    eng::Application::OpenURL(bannerAppURL);
    if (eng::Canvas* canvas = CanvasBanner()) canvas->SetEnabled(false);
}

void CrossPromoBanner::Init(std::string_view _txtFile) {
    tempBase = ParseList(_txtFile);
    RemoveThis();
}

void CrossPromoBanner::RemoveThis() {
    if (removeThisApp) RemoveApp(tempBase, eng::Application::identifier());
}

std::vector<CrossPromoBanner::CrossGame> CrossPromoBanner::ParseList(std::string_view text,
                                                                     std::size_t* lines) {
    std::vector<CrossGame> entries;
    std::size_t seen = 0;
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    auto isSeparator = [](char c) { return c == ';' || c == ','; };
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && !isLineEnd(text[end])) ++end;
        std::string_view line = text.substr(start, end - start);
        // CR LF needs no case of its own: the line ends at the CR, and the LF then gives an empty
        // line, which is skipped.
        start = end + 1;
        if (line.empty()) continue;
        ++seen;
        // Going on instead of stopping keeps the count whole: 300 good lines give 256 entries and
        // a count of 300.
        if (entries.size() >= kMaxEntries) continue;  // counted, not read
        if (line.size() > kMaxLineLength) continue;
        std::vector<std::string_view> fields;
        // Fields are taken as they stand, spaces included. After a separator at the very end, from
        // equals the line's size and substr gives an empty last field.
        for (std::size_t from = 0;;) {
            std::size_t to = from;
            while (to < line.size() && !isSeparator(line[to])) ++to;
            fields.push_back(line.substr(from, to - from));
            if (to >= line.size() || fields.size() == 3) break;  // further fields are unused
            from = to + 1;
        }
        // Without a picture and a package name there is nothing to show or open.
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) continue;
        entries.emplace_back(std::string(fields[0]), std::string(fields[1]),
                             fields.size() > 2 ? std::string(fields[2]) : std::string());
    }
    if (lines) *lines = seen;
    return entries;
}

void CrossPromoBanner::RemoveApp(std::vector<CrossGame>& entries, std::string_view identifier) {
    const std::string self = Lower(identifier);
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const CrossGame& g) { return g.bundle == self; });
    if (it != entries.end()) entries.erase(it);
}

std::string CrossPromoBanner::GetCompanyName() {
    return CompanyNameOf(eng::Application::identifier());
}

std::string CrossPromoBanner::CompanyNameOf(std::string_view identifier) {
    // In "com.studio.metrocab" the dots are at 3 and 10, so 6 characters from position 4 are
    // taken. With one dot, as in "com.studio", the rest of the text is the company.
    const std::size_t first = identifier.find('.');
    if (first == std::string_view::npos) return {};
    const std::size_t second = identifier.find('.', first + 1);
    return std::string(identifier.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

std::string CrossPromoBanner::ListAddress(std::string_view urlTemplate, std::string_view company,
                                          std::string_view platform) {
    std::string url(urlTemplate);
    ReplaceAll(url, "{0}", company);
    ReplaceAll(url, "{1}", platform);
    return url;
}

std::string CrossPromoBanner::ListAddressForThisApp(std::string_view urlTemplate) {
    const std::string company = GetCompanyName();
    if (urlTemplate.empty() || company.empty()) return {};
    return ListAddress(urlTemplate, company, kPlatformName);
}

}  // namespace metro
