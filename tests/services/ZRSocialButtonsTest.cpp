/*
 * Checks the share and privacy addresses that ZRSocialButtons makes from its bundle, texts and
 * privacy table, and then the buttons that open them. The address tests fill in the fields by hand
 * and call the getters without running a frame. The fixture tests build the widget with
 * BuildSocialButtons, then either tap its buttons and read what the opener recorded, or switch on
 * a screen carrying SocialButtonsOnEnableKostil and look at the canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/services/ServicesContent.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "services/SocialButtonsOnEnableKostil.h"
#include "services/ZRSocialButtons.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/Tap.h"

using namespace eng;
using metro::ZRSocialButtons;

namespace {
const std::string kStore = "https://play.google.com/store/apps/details?id=";
// The store address goes into the url parameter unescaped, so a case only appends the bundle and
// then its own parameters.
const std::string kVk = "https://vk.com/share.php?url=" + kStore;
}  // namespace

// An empty text drops its whole parameter, not just the value. Other texts are percent-encoded per
// UTF-8 byte: a space becomes %20, the Cyrillic М becomes %D0%9C, while -._~ pass through. The
// Facebook address ignores both texts, so one expected value serves every row.
TEST(ZRSocialButtonsAddresses, ShareAddressesCarryTheStorePageAndTheEncodedTexts) {
    struct Case {
        const char* title;
        const char* description;
        std::string vk;
    } cases[] = {
        {"", "", kVk + "com.studio.metrocab"},
        {"", "Ride & win", kVk + "com.studio.metrocab&description=Ride%20%26%20win"},
        {"Metro Cab", "", kVk + "com.studio.metrocab&title=Metro%20Cab"},
        {"a&b=c?d", "50% off #1",
         kVk + "com.studio.metrocab&title=a%26b%3Dc%3Fd&description=50%25%20off%20%231"},
        {"Метро", "-._~",
         kVk + "com.studio.metrocab&title=%D0%9C%D0%B5%D1%82%D1%80%D0%BE&description=-._~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ZRSocialButtons buttons;
        buttons.bundle = "com.studio.metrocab";
        buttons.title = c.title;
        buttons.description = c.description;
        EXPECT_EQ(buttons.GetVkURL(), c.vk);
        EXPECT_EQ(buttons.GetFacebookURL(),
                  "https://m.facebook.com/sharer.php?u=" + kStore + "com.studio.metrocab");
    }
}

// The table's keys are exactly ten characters long, so the cut identifier has to match one
// exactly: com.studio.othergame is cut to com.studio and finds the first page, while com.stud has
// only eight characters and finds none.
TEST(ZRSocialButtonsAddresses, PrivacyPageFollowsTheFirstTenCharactersOfTheIdentifier) {
    struct Case {
        const char* bundle;
        const char* url;  // "" with the unknown-account warning
    } cases[] = {
        {"com.studio.metrocab", "https://a.example/privacy"},
        {"com.studio.othergame", "https://a.example/privacy"},  // same account, same page
        {"com.studio", "https://a.example/privacy"},
        {"org.pubtwo.cab", "https://b.example/privacy"},
        {"Com.studio.metrocab", ""},  // case counts
        {"com.stud", ""},             // shorter than ten characters
        {"", ""},
        {"net.nobody.app", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        ZRSocialButtons buttons;
        buttons.privacyTable = {{"com.studio", "https://a.example/privacy"},
                                {"org.pubtwo", "https://b.example/privacy"}};
        buttons.bundle = c.bundle;
        LogCapture log;
        EXPECT_EQ(buttons.GetPrivacyURL(), c.url);
        const bool unknown = std::string(c.url).empty();
        EXPECT_EQ(log.Count(LogLevel::Warning, "Quillon.Utilites.ZRSocialButtons: Unknown account"),
                  unknown ? 1 : 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), unknown ? 1 : 0);
    }
}

namespace {
struct SocialFixture : servicestest::ServicesFixture {
    Canvas& menuCanvas = GameObject::Create("MenuCanvas").AddComponent<Canvas>();
    SocialFixture() { AddEventSystem(); }
};
}  // namespace

TEST_F(SocialFixture, EachButtonOpensTheAddressBuiltAtStart) {
    metro::ServicesSettings settings;
    settings.privacy = {{"com.studio", "https://studio.example/privacy"}};
    ZRSocialButtons& social = metro::content::BuildSocialButtons(menuCanvas.transform(), settings,
                                                                 "Metro Cab", "Ride & win");
    // This frame runs the widget's start, so the addresses are fixed before the title changes
    // below.
    runtime.Step();
    EXPECT_EQ(social.bundle, "com.studio.metrocab");
    social.title = "changed later";  // the buttons keep what they were given
    // The opener records in tapping order, so this order must match the expected list.
    for (Button* button :
         {social.facebookButton.get(), social.vkButton.get(), social.privacyButton.get()}) {
        ASSERT_NE(button, nullptr);
        testsupport::TapOn(button->gameObject());
        runtime.Step();
    }
    EXPECT_EQ(opener->opened(),
              (std::vector<std::string>{
                  "https://m.facebook.com/sharer.php?u=" + kStore + "com.studio.metrocab",
                  kVk + "com.studio.metrocab&title=Metro%20Cab&description=Ride%20%26%20win",
                  "https://studio.example/privacy"}));
}

TEST_F(SocialFixture, ScreensWithTheCompanionHideTheShareButtons) {
    metro::ServicesSettings settings;
    ZRSocialButtons& social = metro::content::BuildSocialButtons(menuCanvas.transform(), settings);
    GameObject& socialCanvas = social.gameObject();
    EXPECT_EQ(socialCanvas.name(), "SocialButtonsCanvas");

    GameObject& screen = GameObject::Create("AchievementsScreen");
    // Switched off before the component is added, so that adding it hides nothing. No frame runs
    // after the switch on, so the hiding has to happen inside SetActive itself.
    screen.SetActive(false);
    screen.AddComponent<metro::SocialButtonsOnEnableKostil>();
    EXPECT_TRUE(socialCanvas.activeSelf());
    screen.SetActive(true);
    EXPECT_FALSE(socialCanvas.activeSelf());

    // With the buttons already hidden, opening the screen again does nothing.
    screen.SetActive(false);
    screen.SetActive(true);
    EXPECT_FALSE(socialCanvas.activeSelf());
}
