// The network question and the privacy notice in the real menu, against a promotion server
// on loopback: nothing is asked of it before the player allows it, nor after a no.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/services/PrivacyScreens.h"
#include "content/services/ServicesContent.h"
#include "engine/ads/AdMediation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/RemotePicture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menu/PrivacyConsentScreen.h"
#include "menu/PrivacyNoticeScreen.h"
#include "ride/RideHooks.h"
#include "services/CrossPromoData.h"
#include "services/PrivacyConsent.h"
#include "services/PromoListClient.h"
#include "tests/engine/PngWriter.h"
#include "tests/menu/MenuSceneFixture.h"
#include "tests/support/AdEvents.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"

using namespace metro;
using eng::Input;
using eng::KeyCode;
using Reply = testsupport::LoopbackHttpServer::Reply;
using metro::testing::FindAny;

namespace {

// Pointer and Touch share the tap path in Press and differ only in the pointer id they inject;
// Keyboard never reaches Press and goes through Key instead.
enum class Way { Pointer, Touch, Keyboard };

// Runs the real menu over a loopback server that plays the promotion host. A test calls OpenWith
// to start a run with a chosen saved answer, acts through Press and Key, and compares Requests()
// with a count taken earlier.
struct PrivacyMenu : metro::testing::MenuSceneFixture {
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp http;

    PrivacyMenu() {
        // 64 bytes, all 128: enough for 4 by 4 pixels of four bytes each.
        const std::vector<std::uint8_t> px(4 * 4 * 4, 128);
        server.RouteBytes("/p.png", testpng::Encode(4, 4, 4, px), "image/png");
        // The settings below hold the template /promo/{0}/{1}.txt, which leads to this route when
        // the two places are filled with "studio" and "android". The reply is a list of one line,
        // picture address and package name parted by a semicolon, and its picture is served by the
        // route above.
        server.Route("/promo/studio/android.txt",
                     Reply::Ok(server.Url("/p.png") + ";com.studio.other\n"));
        ServicesSettings settings;
        settings.bannerServerURL = server.Url("/promo/{0}/{1}.txt");
        // These statics outlive a test, so a list, picture or flag from an earlier one could stop
        // the fetches that the tests count. They are cleared before the services are installed.
        CrossPromoData::isCrossShowed = false;
        PromoListClient::Forget();
        eng::RemotePicture::Forget();
        content::InstallServices(settings);  // as the game starts: the network follows the answer
    }
    // Undoes what lives outside the fixture: installed services, ad network and its listeners, the
    // ride's hook and the promotion state. The body runs before the members are destroyed, so the
    // server still exists while the services are dropped.
    ~PrivacyMenu() override {
        content::ForgetInstalledServices();
        eng::AdMediation::SetNetwork(nullptr);
        testsupport::ClearAdEvents();
        RideHooks::show_interstitial = nullptr;
        PromoListClient::Forget();
        CrossPromoData::isCrossShowed = false;
    }
    // The menu of a run whose store holds `answer` (none: a first run).
    void OpenWith(std::optional<int> answer) {
        eng::PrefsStore::Values saved;
        // Without an answer the key is left out altogether, so a first run is a missing value and
        // not a stored zero.
        if (answer) saved.emplace(PrivacyConsent::kKey, *answer);
        store = &metro::testing::FreshRun(std::move(saved));
        MenuController::first_time_in_menu = true;
        content::RegisterScenes();
        // Comes after the store is filled and before the menu loads, so the scene starts with the
        // network already set from the saved answer.
        PrivacyConsent::Apply();
        eng::SceneManager::LoadSceneImmediate("Menu");
    }
    // Waits on the unscaled clock, so a changed time scale does not stretch or stop the wait. The
    // end time is fixed before the first frame is stepped.
    void RunSeconds(double seconds) {
        const double until = eng::Time::unscaledTimeAsDouble() + seconds;
        testsupport::StepFramesUntil(runtime,
                                     [&] { return eng::Time::unscaledTimeAsDouble() >= until; });
    }
    // A total over the server's whole life, so callers compare it with an earlier value and not
    // with zero.
    int Requests() const { return int(server.requests().size()); }
    PrivacyConsentScreen& Consent() {
        return *FindAny("PrivacyConsent")->GetComponent<PrivacyConsentScreen>();
    }
    PrivacyNoticeScreen& Notice() {
        return *FindAny("PrivacyNotice")->GetComponent<PrivacyNoticeScreen>();
    }
    // Taps the centre of the named object's screen rectangle and runs one frame, so the tap has
    // been handled on return. If the name is not found, the assertion leaves only this helper; the
    // calling test goes on to its next line.
    void Press(Way way, const std::string& name) {
        eng::GameObject* target = FindAny(name);
        ASSERT_NE(target, nullptr) << name;
        const eng::Vector2 at = eng::RectTransform::Of(*target).screenRect().center();
        Input::InjectTap(way == Way::Touch ? 0 : Input::kMouse, at);
        runtime.Step();
    }
    // Press and release are both queued before the single frame, so no key stays held for the next
    // call.
    void Key(KeyCode key) {
        Input::InjectKey(key, true);
        Input::InjectKey(key, false);
        runtime.Step();
    }
    // Gives an empty string both without an event system and with nothing selected, so a
    // comparison with a name simply fails.
    std::string Selected() const {
        const eng::EventSystem* events = eng::EventSystem::current();
        const eng::Selectable* s = events ? events->selected() : nullptr;
        return s ? s->gameObject().name() : "";
    }
};

}  // namespace

// Opens the menu once for each kind of saved answer. Only 1 lets requests out; 2 keeps them in
// without asking again, and an unknown value such as 7 counts as no answer, so the question
// returns and the network stays shut.
TEST_F(PrivacyMenu, OnlyAnAllowedNetworkIsUsed) {
    struct Case {
        const char* what;
        std::optional<int> answer;
        bool asked;  // the question shows by itself
        // Used twice: whether the server hears anything, and whether the network gate stands open.
        bool requests;
    } cases[] = {
        {"first run", std::nullopt, true, false},
        {"declined", 2, false, false},
        {"allowed", 1, false, true},
        {"a value never written", 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Requests();
        // The counter belongs to the whole process, so the row checks that it has not moved and
        // not that it is zero.
        const std::size_t refused = eng::Http::refusedCount();
        OpenWith(c.answer);
        RunSeconds(1.5);  // the banner's fetch and the house ads' first loads
        EXPECT_EQ(Consent().isOpen(), c.asked);
        EXPECT_EQ(Requests() > before, c.requests) << Requests() - before;
        EXPECT_EQ(eng::Http::networkAllowed(), c.requests);
        // The services do not even try: nothing is refused at the gate.
        EXPECT_EQ(eng::Http::refusedCount(), refused);
        // The rows share one fixture, and the allowed row is followed by one that must stay
        // silent. Clearing here lets each row start without the promotion state of the last.
        PromoListClient::Forget();
        CrossPromoData::isCrossShowed = false;
    }
}

// Declines by each way of input. The pointer and touch passes then reopen the question and change
// the answer to yes; the keyboard pass ends after the no.
TEST_F(PrivacyMenu, TheAnswerIsGivenAndChangedByPointerTouchOrKeyboard) {
    for (Way way : {Way::Pointer, Way::Touch, Way::Keyboard}) {
        SCOPED_TRACE(int(way));
        // Taken anew in each pass, because the passes that end in a yes leave requests behind.
        const int before = Requests();
        OpenWith(std::nullopt);
        runtime.Step();
        ASSERT_TRUE(Consent().isOpen());
        if (way == Way::Keyboard) {
            // The first Tab lands on the button that opens the notice, which is neither answer, so
            // the Return that follows cannot decide anything.
            Key(KeyCode::Tab);
            EXPECT_EQ(Selected(), "ReadNotice") << "Enter alone never answers";
            Key(KeyCode::Return);
            EXPECT_TRUE(Shown("PrivacyNotice"));
            Key(KeyCode::PageDown);
            EXPECT_GT(Notice().firstLine(), 0);
            Key(KeyCode::Escape);  // closes the notice, not the question
            EXPECT_FALSE(Shown("PrivacyNotice"));
            EXPECT_TRUE(Consent().isOpen());
            Key(KeyCode::Escape);
            EXPECT_TRUE(Consent().isOpen()) << "Escape does not answer for the player";
            // Walks towards the decline button: right from AllowNetwork, left from anything else.
            // Four presses at most, so broken navigation fails at the assertion below instead of
            // looping for ever.
            for (int i = 0; i < 4 && Selected() != "DeclineNetwork"; ++i)
                Key(Selected() == "AllowNetwork" ? KeyCode::RightArrow : KeyCode::LeftArrow);
            ASSERT_EQ(Selected(), "DeclineNetwork");
            Key(KeyCode::Return);
        } else {
            Press(way, "DeclineNetwork");
        }
        EXPECT_FALSE(Consent().isOpen());
        EXPECT_EQ(eng::PlayerPrefs::GetInt(PrivacyConsent::kKey), 2);
        // Reads the backing store and not PlayerPrefs, which shows that the answer was written out
        // without a later save.
        EXPECT_EQ(store->Load().at(std::string(PrivacyConsent::kKey)), 2) << "saved at once";
        RunSeconds(1.0);
        EXPECT_EQ(Requests(), before) << "a no sends nothing";
        // Skips the resets at the foot of the loop. The keyboard pass is the last one, and the
        // destructor makes the same resets.
        if (way == Way::Keyboard) continue;

        // The privacy button on the title screen leads back to the question.
        Press(way, "PrivacyButton");
        EXPECT_TRUE(Shown("PrivacyNotice"));
        Press(way, "NetworkChoice");
        EXPECT_FALSE(Shown("PrivacyNotice"));
        ASSERT_TRUE(Consent().isOpen());
        // The reopened question has to show the earlier no, so the player sees what is being
        // changed.
        EXPECT_EQ(FindAny("ConsentStatus")->GetComponent<eng::Text>()->text(),
                  PrivacyConsentScreen::kDeclinedText);
        Press(way, "AllowNetwork");
        EXPECT_FALSE(Consent().isOpen());
        EXPECT_EQ(eng::PlayerPrefs::GetInt(PrivacyConsent::kKey), 1);
        RunSeconds(1.5);
        // The count had not moved after the no, so any growth over the same starting value comes
        // from the yes.
        EXPECT_GT(Requests(), before) << "allowed: the promotions are fetched";
        PromoListClient::Forget();
        CrossPromoData::isCrossShowed = false;
    }
}

// Starts from a saved no, so the question does not open over the title screen and the privacy
// button can be tapped at once.
TEST_F(PrivacyMenu, TheNoticeScrollsThroughTheShippedTextAndOffersNoWebPageUnconfigured) {
    OpenWith(2);
    runtime.Step();
    Press(Way::Pointer, "PrivacyButton");
    PrivacyNoticeScreen& notice = Notice();
    ASSERT_TRUE(Shown("PrivacyNotice"));
    const std::vector<std::string>& lines = notice.lines();
    // With fewer lines than fit on the page the scrolling checks below would prove nothing, so the
    // test stops here.
    ASSERT_GT(int(lines.size()), notice.visibleLines) << "the shipped notice needs scrolling";
    EXPECT_EQ(lines.front(), "Metro Cab privacy notice");
    for (const std::string& line : lines) EXPECT_LE(line.size(), PrivacyNoticeScreen::kLineWidth);
    EXPECT_EQ(FindAny("NoticeWeb"), nullptr) << "no web page configured, none offered";

    eng::GameObject& up = *FindAny("NoticeUp");
    EXPECT_FALSE(up.GetComponent<eng::Button>()->interactable()) << "already at the top";
    int steps = 0;
    // Presses until the button switches itself off at the end of the text. The cap of ten stops a
    // button that never does; the position check after the loop then tells whether the end was
    // reached.
    while (FindAny("NoticeDown")->GetComponent<eng::Button>()->interactable() && steps < 10) {
        Press(Way::Pointer, "NoticeDown");
        ++steps;
    }
    // The last page is full: with 30 lines and 12 visible, say, the top line would stop at 18.
    EXPECT_EQ(notice.firstLine(), int(lines.size()) - notice.visibleLines) << "down to the end";
    const std::string page = FindAny("NoticeBody")->GetComponent<eng::Text>()->text();
    EXPECT_NE(page.find(lines.back()), std::string::npos);
    Key(KeyCode::Home);
    EXPECT_EQ(notice.firstLine(), 0);
    Press(Way::Pointer, "NoticeClose");
    EXPECT_FALSE(Shown("PrivacyNotice"));
    EXPECT_TRUE(Shown("Start"));
}

// Takes "one two three four" at width 9: "one two" is 7 long and "three" would make it 13, so the
// line ends; "three four" is 10, one too many, so "four" stands alone.
TEST(PrivacyNoticeWrap, LinesBreakAtSpacesAndKeepTheTextsOwnBreaks) {
    struct Case {
        const char* text;
        std::size_t width;
        // An empty text gives no lines at all. A blank line in the middle is kept as an empty
        // entry, a carriage return before the break is dropped, and a break at the very end adds
        // no empty line.
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {}},
        {"short", 10, {"short"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"a\n\nb\r\nc", 10, {"a", "", "b", "c"}},
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},  // a word longer than a line
        {"ends with break\n", 20, {"ends with break"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PrivacyNoticeScreen::Wrap(c.text, c.width), c.lines);
    }
}
