/*
 * Builds the network question and the privacy notice as two overlays, each with a shade, a card
 * and a screen component that the card's buttons call. The notice is built first because the
 * question's PRIVACY NOTICE button needs it; the notice's NETWORK CHOICE button is added once the
 * question exists. Listeners that call a screen hold a Ref and test it before use.
 * LoadPrivacyNotice reads the notice text, and OpenPrivacyScreen later finds either screen among
 * the scene's roots. InstallServices should have set the app identifier before the build, since
 * the web page is chosen by it.
 */
#include "content/services/PrivacyScreens.h"

#include <fstream>
#include <sstream>

#include "content/menu/MenuSprites.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "menu/PrivacyConsentScreen.h"
#include "menu/PrivacyNoticeScreen.h"
#include "services/WebAddress.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::Ref;
using eng::Transform;
using eng::Vector2;

const Color kShade(0.0f, 0.0f, 0.0f, 0.78f);
const Color kCard(0.1f, 0.13f, 0.2f, 0.98f);
const Color kText(0.96f, 0.96f, 0.92f, 1.0f);
const Color kMuted(0.64f, 0.7f, 0.8f, 1.0f);
const Color kGold(1.0f, 0.82f, 0.2f, 1.0f);
const Color kButton(0.22f, 0.33f, 0.52f, 1.0f);
const Color kAllow(0.12f, 0.62f, 0.35f, 1.0f);

// A full-screen root with its own canvas; the shade takes every tap that misses the card.
eng::RectTransform& Overlay(std::string_view name, int sortingOrder) {
    // Made without a parent, so it becomes a scene root; OpenPrivacyScreen searches the roots
    // alone.
    eng::RectTransform& root = eng::RectTransform::Create(name);
    root.gameObject().SetLayer(5);
    eng::Canvas& canvas = root.gameObject().AddComponent<eng::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    ui::FitScreen(canvas);
    // Added before the card, so the card is drawn over it and gets taps first.
    ui::Fill(ui::Stretch("Shade", root.transform()), kShade);
    return root;
}

eng::RectTransform& CardBox(Transform& parent, Vector2 size) {
    eng::RectTransform& card = ui::Box("Card", parent, {0.5f, 0.5f}, {0, 0}, size);
    card.SetPivot({0.5f, 0.5f});
    ui::Fill(card, kCard, MenuSprites::RoundedBox()).SetType(eng::Image::Type::Sliced);
    return card;
}

// A rounded, bold-captioned variant of MakeButton. Here the position is that of the button's
// centre, not of the corner at the anchor: 110 wide at x -75 from the right edge, NoticeUp spans
// -130 to -20.
template <class F>
eng::Button& Button(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
                    Vector2 size, std::string_view caption, Color color, F&& onClick) {
    // No caption is passed, so MakeButton doesn't add its own 24-unit one under the bold one made
    // below.
    eng::Button& b = ui::MakeButton(name, parent, anchor, position, size, "", color);
    eng::RectTransform& r = eng::RectTransform::Of(b.gameObject());
    r.SetPivot({0.5f, 0.5f});
    if (eng::Image* face = b.GetComponent<eng::Image>()) {
        face->SetSprite(MenuSprites::RoundedBox());
        face->SetType(eng::Image::Type::Sliced);
    }
    ui::Label(ui::Stretch("Caption", r.transform()), caption, 26, kText)
        .SetFontStyle(eng::FontStyle::Bold);
    b.onClick.AddListener(std::forward<F>(onClick));
    return b;
}

eng::Text& Title(Transform& card, std::string_view text) {
    eng::Text& t =
        ui::Label(ui::Box("Title", card, {0.5f, 1}, {0, -18}, {900, 60}), text, 40, kGold);
    t.rectTransform().SetPivot({0.5f, 1});
    t.SetFontStyle(eng::FontStyle::Bold);
    return t;
}

// Names the server the player is asked about, or uses a general phrase when the settings hold no
// host. The text tells the player what is sent and when, so a change in the game's network use has
// to be reflected here.
std::string ConsentText(const ServicesSettings& settings) {
    const std::string_view host = WebAddress::Host(settings.bannerServerURL);
    const std::string server =
        host.empty() ? std::string("OUR PROMOTION SERVER") : std::string(host);
    return "METRO CAB CAN SHOW PROMOTIONS FOR OUR OTHER GAMES: A BANNER IN THE MENU AND A SHORT "
           "FULL-SCREEN PROMOTION AROUND RIDES. FOR THAT IT DOWNLOADS A LIST OF PROMOTIONS FROM " +
           server +
           " AND THEIR PICTURES FROM THE SERVERS THAT LIST NAMES.\n\n"
           "EACH DOWNLOAD SENDS WHAT ANY WEB REQUEST SENDS: YOUR IP ADDRESS, THE GAME'S NAME AND "
           "VERSION AND THE ADDRESS ASKED FOR. NO ACCOUNT, NO PROGRESS, NO DEVICE ID.\n\n"
           "IF YOU DON'T ALLOW IT, THE GAME NEVER USES THE NETWORK AND PLAYS JUST THE SAME. "
           "YOU CAN CHANGE YOUR ANSWER ANY TIME UNDER PRIVACY ON THE TITLE SCREEN.";
}

}  // namespace

std::string LoadPrivacyNotice(const std::string& dataDir) {
    const std::string path = dataDir + "/" + kPrivacyNoticeFile;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file opens without error, and copying nothing from it marks `text` as failed, not
    // `in`; the emptiness test catches that case.
    if (!in || text.str().empty()) {
        eng::Log::Warning("privacy notice not shown: " + path + ": can't read the file");
        // Returned as the notice itself, so the screen has this line to show instead of a blank
        // page.
        return "The privacy notice could not be read (" + path + ").";
    }
    return text.str();
}

PrivacyScreens BuildPrivacyScreens(const ServicesSettings& settings, const std::string& notice,
                                   eng::Button* privacyButton) {
    PrivacyScreens screens;

    // --- The notice.
    // Over the question too: the question's PRIVACY NOTICE button opens it on top.
    eng::RectTransform& noticeRoot = Overlay("PrivacyNotice", kPrivacySortingOrder + 1);
    eng::RectTransform& nc = CardBox(noticeRoot.transform(), {1120, 660});
    Transform& nt = nc.transform();
    Title(nt, "PRIVACY NOTICE");
    eng::Text& body = ui::Label(ui::Box("NoticeBody", nt, {0, 1}, {50, -90}, {960, 470}), "", 22,
                                kText, eng::TextAnchor::UpperLeft);
    // The lines are wrapped beforehand, so that a page holds exactly its lines.
    body.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
    eng::Text& where = ui::Label(ui::Box("NoticeWhere", nt, {1, 1}, {-30, -30}, {260, 30}), "", 18,
                                 kMuted, eng::TextAnchor::MiddleRight);
    where.rectTransform().SetPivot({1, 1});
    PrivacyNoticeScreen& screen =
        noticeRoot.gameObject().AddComponent<PrivacyNoticeScreen>([&](PrivacyNoticeScreen& s) {
            s.body = &body;
            s.where = &where;
            // 17 lines in a body 470 high leave about 27.6 units for each line of 22-unit text;
            // height, font size and count belong together.
            s.visibleLines = 17;
        });
    const Ref<PrivacyNoticeScreen> noticeRef(&screen);
    const int page = screen.visibleLines - 1;
    screen.up =
        &Button("NoticeUp", nt, {1, 1}, {-75, -150}, {110, 76}, "UP", kButton, [noticeRef, page] {
            if (noticeRef) noticeRef->ScrollBy(-page);
        });
    screen.down = &Button("NoticeDown", nt, {1, 0}, {-75, 190}, {110, 76}, "DOWN", kButton,
                          [noticeRef, page] {
                              if (noticeRef) noticeRef->ScrollBy(page);
                          });
    eng::Button& close =
        Button("NoticeClose", nt, {0.5f, 0}, {-170, 54}, {300, 72}, "CLOSE", kButton, [noticeRef] {
            if (noticeRef) noticeRef->Close();
        });
    close.SetFirstOnScreen(true);
    screens.noticeClose = &close;
    screens.notice = &screen;

    // --- The question.
    eng::RectTransform& consentRoot = Overlay("PrivacyConsent", kPrivacySortingOrder);
    eng::RectTransform& cc = CardBox(consentRoot.transform(), {1120, 600});
    Transform& ct = cc.transform();
    Title(ct, "MAY THE GAME USE THE NETWORK?");
    ui::Label(ui::Box("ConsentBody", ct, {0.5f, 1}, {0, -96}, {1040, 330}), ConsentText(settings),
              22, kText, eng::TextAnchor::UpperCenter)
        .rectTransform()
        .SetPivot({0.5f, 1});
    eng::Text& status =
        ui::Label(ui::Box("ConsentStatus", ct, {0.5f, 0}, {0, 150}, {600, 34}), "", 22, kMuted);
    PrivacyConsentScreen& consent = consentRoot.gameObject().AddComponent<PrivacyConsentScreen>(
        [&](PrivacyConsentScreen& c) { c.status = &status; });
    const Ref<PrivacyConsentScreen> consentRef(&consent);
    // Three buttons 260 wide with centres 290 apart leave gaps of 30: they span -420 to -160, -130
    // to 130 and 160 to 420.
    Button("AllowNetwork", ct, {0.5f, 0}, {-290, 70}, {260, 80}, "ALLOW", kAllow, [consentRef] {
        if (consentRef) consentRef->Accept();
    });
    Button("DeclineNetwork", ct, {0.5f, 0}, {0, 70}, {260, 80}, "DON'T ALLOW", kButton,
           [consentRef] {
               if (consentRef) consentRef->Decline();
           });
    Button("ReadNotice", ct, {0.5f, 0}, {290, 70}, {260, 80}, "PRIVACY NOTICE", kButton,
           [noticeRef] {
               if (noticeRef) noticeRef->Open();
           })
        .SetFirstOnScreen(true);  // Enter alone never answers for the player
    screens.consent = &consent;

    // The notice's own buttons: change the answer, and the web page where there is one.
    Button("NetworkChoice", nt, {0.5f, 0}, {170, 54}, {300, 72}, "NETWORK CHOICE", kButton,
           [consentRef, noticeRef] {
               // The notice sorts one above the question, so left open it would cover the question
               // opened next.
               if (noticeRef) noticeRef->Close();
               if (consentRef) consentRef->Open();
           });
    const std::string web = settings.PrivacyPageFor(eng::Application::identifier());
    // No button is made for an address that fails this test, an empty one included. The listener
    // keeps its own copy of the address, as the local string is gone by the time it is pressed.
    if (WebAddress::IsHttps(web)) {
        Button("NoticeWeb", nt, {1, 0}, {-170, 54}, {220, 72}, "ON THE WEB", kButton,
               [web] { eng::Application::OpenURL(web); });
    }
    screen.SetNotice(notice);
    // Comes after the text is set. Only the notice is hidden here; the question's root is left
    // active.
    noticeRoot.gameObject().SetActive(false);

    if (privacyButton)
        privacyButton->onClick.AddListener([noticeRef] {
            if (noticeRef) noticeRef->Open();
        });
    return screens;
}

bool OpenPrivacyScreen(bool consent) {
    // The notice's root is inactive until opened, so this depends on the root list including
    // inactive objects. The first match wins.
    for (eng::GameObject* root : eng::SceneManager::GetActiveScene().GetRootGameObjects()) {
        auto* question = root->GetComponent<PrivacyConsentScreen>();
        auto* notice = root->GetComponent<PrivacyNoticeScreen>();
        if (consent && question) {
            question->Open();
            return true;
        }
        if (!consent && notice) {
            notice->Open();
            return true;
        }
    }
    return false;
}

}  // namespace metro::content
