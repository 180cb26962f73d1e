#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace eng {
class Canvas;
class Image;
}  // namespace eng

namespace metro {

// A banner for another app of ours. It fetches the promotion list from the promotion server,
// drops the running app from it, picks one entry at random, downloads its picture and shows
// it on its canvas; a tap opens the promoted app's store page and hides the banner.
//
// The list is plain text, one app a line (CR, LF or CR LF; blank lines allowed), two or
// three fields separated by ';' or ',': picture address, Android package name in lower
// case, iOS store id (optional). Lines without a picture address and a package name are
// skipped.
//
// Nothing is fetched before the player has allowed the network (PrivacyConsent). Nothing
// shows when there is no list address, when the app identifier has no company part, when
// the list is empty or cannot be had, when no entry is left after the checks
// (PromoListClient::ReadList), or when the picture cannot be had (RemotePicture logs why).
// The picture's rectangle takes the picture's shape, so its close button is on its corner.
class CrossPromoBanner : public eng::Behaviour {
public:
    // One entry of the list.
    struct CrossGame {
        std::string img;
        std::string bundle;
        std::string iosId;

        CrossGame(std::string _img, std::string _bundle, std::string _iosId)
            : img(std::move(_img)), bundle(std::move(_bundle)), iosId(std::move(_iosId)) {}
        // The Android store's page of the app: "market://details?id=<bundle>".
        std::string GetUrl() const;
        bool operator==(const CrossGame&) const = default;
    };

    // ---- set by the scene -----------------------------------------------------------------
    bool showOnStart = false;
    bool onceShow = false;
    float delay = 0.0f;  // seconds before the list is fetched; 0 or less: 0.15 s
    bool removeThisApp = false;
    // The list's address: {0} is the company name, {1} the platform name. Empty: no banner.
    std::string bannerServerURL;
    eng::Ref<eng::Image> uiBannerImg;
    // The largest size the picture may take; zero: the image's size when the first picture
    // arrives.
    eng::Vector2 bannerRoom{0, 0};

    // ---- state ------------------------------------------------------------------------------
    std::string bannerAppURL;  // store address of the app on the banner, once shown
    std::vector<CrossGame> tempBase;

    // The canvas on this object or, failing that, on its nearest ancestor.
    eng::Canvas* CanvasBanner() const;

    void Start() override;
    // Starts a new run of ShowBanner: a new download and a new random choice.
    void Show();
    eng::Routine ShowBanner();
    // Bound to the tap on the banner.
    void BtnBanner();
    // Parses a fetched list into tempBase, then drops the running app (RemoveThis).
    void Init(std::string_view _txtFile);
    void RemoveThis();

    // The second dot-separated part of the running app's identifier ("com.studio.metrocab"
    // gives "studio"); empty when there is none.
    static std::string GetCompanyName();
    static std::string CompanyNameOf(std::string_view identifier);
    // Bounds of one list: entries read, and the longest line read (longer ones are skipped).
    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::size_t kMaxLineLength = 2048;
    // The entries of a list text, in order: at most kMaxEntries, lines of at most
    // kMaxLineLength bytes. `lines`, if given, counts the non-empty lines looked at.
    static std::vector<CrossGame> ParseList(std::string_view text, std::size_t* lines = nullptr);
    // Removes the first entry whose bundle is the identifier in lower case (the list's
    // entries are written in lower case).
    static void RemoveApp(std::vector<CrossGame>& entries, std::string_view identifier);
    // The template with every {0} replaced by the company and every {1} by the platform.
    static std::string ListAddress(std::string_view urlTemplate, std::string_view company,
                                   std::string_view platform);
    // The running app's list address; empty without a template or a company name.
    static std::string ListAddressForThisApp(std::string_view urlTemplate);

    static constexpr std::string_view kPlatformName = "android";

private:
    void FitToPicture(eng::Image& image, int width, int height);
};

}  // namespace metro
