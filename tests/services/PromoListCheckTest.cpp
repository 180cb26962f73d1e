// What a promotion list may put on screen and into the URL opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/PromoListClient.h"
#include "services/WebAddress.h"

using metro::PromoListClient;
using metro::WebAddress;

// Plain http passes only for a loopback host, and the host is compared as a whole: a name that
// merely begins with 127 is refused. The rest of the table covers hosts, ports, user names,
// spaces, control and non-ASCII bytes, and a scheme in capitals.
TEST(WebAddress, OnlyAbsoluteHttpsOrPlainHttpToThisMachine) {
    struct Case {
        const char* url;
        bool fetchable;
    } cases[] = {
        {"https://promo.example/p.png", true},
        {"https://promo.example:8443/a/b.png?x=1&y=2#f", true},
        {"https://promo.example", true},
        {"http://127.0.0.1:8080/p.png", true},
        {"http://localhost/p.png", true},
        {"http://[::1]:99/p.png", true},
        {"http://promo.example/p.png", false},    // plain http elsewhere
        {"http://127.example.com/p.png", false},  // not a loopback address
        {"promo.example/p.png", false},           // no scheme: was fetched as http
        {"//promo.example/p.png", false},
        {"https:///p.png", false},  // no host
        {"https://-x.example/p.png", false},
        {"https://promo.example/a b.png", false},  // a space
        {"https://promo.example/a\x1b[2J.png", false},
        {"https://promo.example/\xff.png", false},
        {"https://user@promo.example/p.png", false},
        {"https://promo.example:99999999/p.png", false},
        {"https://promo.example:/p.png", false},
        {"ftp://promo.example/p.png", false},
        {"javascript:alert(1)", false},
        {"HTTPS://promo.example/p.png", false},  // written as we write them, or not at all
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebAddress::IsFetchable(c.url), c.fetchable) << c.url;
    // The address is well formed but 2018 characters long, so its length is the only ground for
    // refusing it.
    EXPECT_FALSE(WebAddress::IsFetchable("https://h.example/" + std::string(2000, 'a')));
    // Host drops the scheme, port and path, and gives an empty string for text that is no address.
    EXPECT_EQ(WebAddress::Host("https://promo.example:8443/x"), "promo.example");
    EXPECT_EQ(WebAddress::Host("nonsense"), "");
}

// A name needs at least two parts joined by single dots, each beginning with a lower-case letter;
// digits and underscores may follow. The name ends up in the query of a store link, so characters
// such as & and ? must not get through, or they could add to that query.
TEST(WebAddress, PackageNamesAsTheStoreAllowsThem) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"com.studio.other", true},
        {"a.b", true},
        {"com.x_y.z2", true},
        {"com", false},
        {"com.", false},
        {".com.x", false},
        {"com..x", false},
        {"com.1x", false},
        {"Com.Studio.X", false},
        {"com.x-y", false},
        {"com.x&y=1", false},
        {"com.x y", false},
        {"com.x/../y", false},
        {"com.x?id=1", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebAddress::IsPackageName(c.name), c.ok) << c.name;
}

// Each bad line stands in front of the good one. One game kept and one line left out shows that a
// refusal costs only its own line and that reading goes on after it.
TEST(PromoListRead, OnlyEntriesThatPassEveryCheckAreKept) {
    // The fields are picture address, package name and a numeric store id. The id may be missing:
    // the lines of the next test have two fields and are kept.
    const std::string good = "https://p.example/a.png;com.studio.other;123\n";
    struct Case {
        const char* what;
        std::string text;
        // In each row the two counts add up to the number of lines in the text.
        std::size_t games, leftOut;
    } cases[] = {
        {"good", good, 1, 0},
        {"scheme-less picture", "p.example/a.png;com.studio.other\n" + good, 1, 1},
        {"plain http picture", "http://p.example/a.png;com.studio.other\n" + good, 1, 1},
        {"package with query", "https://p.example/a.png;com.x&id=evil\n" + good, 1, 1},
        {"store id not a number", "https://p.example/a.png;com.a.b;12x\n" + good, 1, 1},
        {"control bytes", "https://p.example/\x1b[2J;com.a.b\n" + good, 1, 1},
        {"invalid UTF-8", "https://p.example/\xc3\x28.png;com.a.b\n" + good, 1, 1},
        {"one field", "https://p.example/a.png\n" + good, 1, 1},
        {"over-long line", "https://p.example/" + std::string(3000, 'a') + ";com.a.b\n" + good, 1,
         1},
        {"JSON instead", "{\"img\": [[[[[[1]]]]]]}\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the running app's package. No row lists it, so leaving the own
        // app out plays no part here.
        const metro::PromoEntries e = PromoListClient::ReadList(c.text, "com.studio.metrocab");
        EXPECT_EQ(e.games.size(), c.games);
        EXPECT_EQ(e.leftOut, c.leftOut);
    }
}

// Separates three results: lines counts everything in the text, games stops at the cap, and
// creatives is what remains to be shown once the running app is taken out.
TEST(PromoListRead, AHugeListIsReadOnlyUpToItsCapsAndLeavesTheRunningAppOut) {
    std::string text;
    // Each line carries the same package as the running app, so the test can tell the removal of
    // one entry from the removal of all that match.
    for (int i = 0; i < 5000; ++i)
        text += "https://p.example/" + std::to_string(i) + ".png;com.a.b\n";
    const metro::PromoEntries e = PromoListClient::ReadList(text, "com.a.b");
    EXPECT_EQ(e.games.size(), metro::CrossPromoBanner::kMaxEntries);
    EXPECT_EQ(e.lines, 5000u);
    // Lines past the cap are counted as left out although nothing is wrong with them; with a cap
    // of 50, say, that would be 4950.
    EXPECT_EQ(e.leftOut, 5000u - metro::CrossPromoBanner::kMaxEntries);
    EXPECT_EQ(e.creatives.size(), e.games.size() - 1) << "the running app's first entry goes";
    // Only the first matching entry went, so the one now in front still has the running app's
    // package. The link is built from the package name.
    EXPECT_EQ(e.creatives.front().clickUrl, "market://details?id=com.a.b");
}
