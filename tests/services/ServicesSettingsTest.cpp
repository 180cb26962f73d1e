/*
 * Checks how services settings are read from JSON text, from a file and by the running game. Parse
 * reports a fault by line and member; Load puts the file's path in front of that message and takes
 * an absent file as the defaults; InstalledServices keeps a single reading for the process until
 * ForgetInstalledServices drops it. Tests of that last layer must therefore forget before and
 * after, or they meet each other's settings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/services/ServicesContent.h"
#include "engine/core/Log.h"
#include "services/ServicesSettings.h"
#include "tests/support/TempDir.h"
#include "track/DefaultDataDir.h"

using metro::ServicesSettings;

// The banner address may be empty, https, or plain http to loopback, while the app identifier may
// not be empty. Member names match by case, so bannerServerUrl is unknown. A privacy prefix has
// exactly 10 characters, as "com.studio" does.
TEST(ServicesSettings, MembersAreReadAndCheckedWithTheirNames) {
    struct Case {
        const char* text;
        const char* error;  // a fragment; null when the text is good
    } cases[] = {
        {"{}", nullptr},
        {R"({"bannerServerURL": "https://promo.example/{0}/{1}.txt", "appIdentifier": "com.a.b",
             "privacy": [{"prefix": "com.a.bcde", "url": "https://a.example/p"}]})",
         nullptr},
        {R"({"bannerServerURL": ""})", nullptr},
        {R"({"bannerServerURL": 3})", "line 1: bannerServerURL: must be a string"},
        {R"({"bannerServerURL": "ftp://promo/list"})", "bannerServerURL: must be an https://"},
        {R"({"bannerServerURL": "http://promo.example/{0}"})", "bannerServerURL: must be an https"},
        {R"({"bannerServerURL": "promo.example/{0}/{1}.txt"})", "bannerServerURL: must be"},
        {R"({"bannerServerURL": "http://127.0.0.1:8080/{0}/{1}.txt"})", nullptr},
        {R"({"rateUsURL": "https://studio.example/metrocab"})", nullptr},
        {R"({"rateUsURL": "market://details?id=com.studio.metrocab"})",
         "rateUsURL: must be an https:// address"},
        {R"({"rateUsURL": 1})", "rateUsURL: must be a string"},
        {R"({"appIdentifier": ""})", "appIdentifier: must not be empty"},
        {"{\n\"privacy\": [\n{\"prefix\": \"short\", \"url\": \"https://a\"}]}",
         "line 3: privacy[0].prefix: must be exactly 10 characters"},
        {R"({"privacy": [{"prefix": "com.studio"}]})", "privacy[0]: must have exactly the members"},
        {R"({"privacy": [{"prefix": "com.studio", "url": "javascript:x"}]})", "privacy[0].url"},
        {R"({"privacy": [{"prefix": "com.studio", "url": "http://a.example/p"}]})",
         "privacy[0].url: must be an https:// address"},
        {R"({"privacy": {}})", "privacy: must be an array"},
        {R"({"bannerServerUrl": ""})", "bannerServerUrl: unknown member"},
        {"[]", "must be an object"},
        {"{", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ServicesSettings s;
        // A marker that no row contains, so the check after a failure can tell an untouched object
        // from one that was reset or half filled.
        s.bannerServerURL = "https://kept.example/";
        std::string error;
        const bool ok = ServicesSettings::Parse(c.text, s, error);
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) {
            // Looks for a fragment, so rows can name just the part of the message that matters to
            // them.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(s.bannerServerURL, "https://kept.example/");  // untouched on failure
        }
    }
    ServicesSettings s;
    std::string error;
    ASSERT_TRUE(ServicesSettings::Parse(
        R"({"privacy": [{"prefix": "com.a.bcde", "url": "https://a.example/p"},
                        {"prefix": "org.x.yzzz", "url": "https://x.example/p"}]})",
        s, error));
    EXPECT_EQ(s.privacy,
              (std::vector<ServicesSettings::PrivacyRow>{{"com.a.bcde", "https://a.example/p"},
                                                         {"org.x.yzzz", "https://x.example/p"}}));
    // The first 10 characters of the identifier, "org.x.yzzz", pick the second row; what follows
    // them does not matter.
    EXPECT_EQ(s.PrivacyPageFor("org.x.yzzz.game"), "https://x.example/p");
    EXPECT_EQ(s.PrivacyPageFor("org.x.yzz"), "");  // shorter than a prefix
    // Long enough this time, but its first 10 characters, "org.x.othe", match neither row.
    EXPECT_EQ(s.PrivacyPageFor("org.x.other"), "");
    EXPECT_EQ(s.appIdentifier, "com.studio.metrocab");  // absent: the default
}

TEST(ServicesSettings, TheShippedFileAsksForNothingAndNamesTheGamesPage) {
    ServicesSettings shipped;
    // A value the shipped file must replace, so the empty string expected below cannot be left
    // over from before the load.
    shipped.bannerServerURL = "x";
    std::string error;
    const std::filesystem::path file =
        std::filesystem::path(metro::DefaultDataDir()) / ServicesSettings::kFileName;
    // Load also succeeds for an absent file, so without this check a missing shipped file would
    // pass for one holding the defaults.
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    ASSERT_TRUE(ServicesSettings::Load(file.string(), shipped, error)) << error;
    EXPECT_EQ(shipped.bannerServerURL, "");
    const ServicesSettings defaults;
    EXPECT_EQ(shipped.bannerServerURL, defaults.bannerServerURL);
    EXPECT_EQ(shipped.appIdentifier, defaults.appIdentifier);
    EXPECT_EQ(shipped.privacy, defaults.privacy);  // the notice in the game, no web page
    // The page itself is free to change; only its scheme is fixed here.
    EXPECT_TRUE(shipped.rateUsURL.starts_with("https://")) << shipped.rateUsURL;
}

TEST(ServicesSettings, MissingFileGivesTheDefaultsAndADamagedOneNamesItself) {
    const metro::testing::TempDir temp("metro-services-settings");
    const std::filesystem::path& dir = temp.path;
    ServicesSettings s;
    std::string error;
    // A missing file is no error: Load returns true and leaves the default identifier in place.
    EXPECT_TRUE(ServicesSettings::Load((dir / "absent.json").string(), s, error));
    EXPECT_EQ(s.appIdentifier, "com.studio.metrocab");

    const std::string damaged = (dir / "services.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(damaged) << "{\"appIdentifier\": 7}";
    EXPECT_FALSE(ServicesSettings::Load(damaged, s, error));
    // Compared in full: the path, a colon, then Parse's own message with its line number.
    EXPECT_EQ(error, damaged + ": line 1: appIdentifier: must be a string");
}

TEST(ServicesSettings, TheGameReadsTheFileOnceSoADamagedOneWarnsOnce) {
    const metro::testing::TempDir temp("metro-services-once");
    std::ofstream(temp.path / ServicesSettings::kFileName) << "{\"bannerServerURL\": 3}";
    // Drops any reading kept from an earlier test; otherwise the damaged file would never be
    // opened.
    metro::content::ForgetInstalledServices();
    // Must exist before the first call, since that is the one that reads the file and warns.
    eng::LogCapture log;
    const ServicesSettings& first = metro::content::InstalledServices(temp.path.string());
    const ServicesSettings& again = metro::content::InstalledServices(temp.path.string());
    // Equal addresses show that the second call returned the kept object and did not build
    // another.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "bannerServerURL: must be a string"), 1);
    // Keeps the damaged file's settings from reaching later tests. The two references above must
    // not be used after this.
    metro::content::ForgetInstalledServices();
}
