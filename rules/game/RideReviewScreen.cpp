/*
 * Turns a RideReport into the texts, stars and rows of the review. Show hides the screen it was
 * called from, fills each widget once from the report and hands the same report to the chart; Back
 * reverses the swap through from_, the one thing remembered between the two calls. The text
 * builders are static and work from their arguments alone, so they can be run without a scene. The
 * report is read during Show and not kept, so a ride that goes on needs another Show to bring the
 * figures up to date.
 */
#include "rules/game/RideReviewScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "rules/StaticData.h"

namespace metro {

namespace {

// Only the ASCII letters a to z change; the bytes of accented UTF-8 letters pass through as they
// are.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Why a penalty was given, in the player's words.
const char* Reason(std::string_view kind) {
    // The match is exact, case included. An unlisted kind gives an empty string, which PenaltyRow
    // takes as the sign to print the kind itself in capitals.
    if (kind == "Semaphore Penalty") return "PASSED A RED SIGNAL";
    if (kind == "Speed Penalty") return "OVER THE SPEED LIMIT";
    if (kind == "Station Penalty") return "DID NOT STOP AT A STATION";
    return "";
}

void Set(eng::Ref<eng::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

std::string RideReviewScreen::Clock(float seconds) {
    // Rounding to whole tenths comes before the split into minutes and seconds, so a carry reaches
    // the minutes: 59.96 becomes 600 tenths and reads 1:00.0, not 0:60.0. Negative times read
    // 0:00.0.
    const int tenths = int(std::lround(double(std::max(seconds, 0.0f)) * 10.0));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}

std::string RideReviewScreen::StopRow(const RideReport::Stop& s) {
    char buf[160];
    // The distance is printed without its sign, which serves only to choose the word: an offset of
    // -1.25 reads 1.25 M LATE.
    const float off = std::fabs(s.offset);
    // A stop that reads 0.00 m was at the sign: neither early nor late.
    const char* side = off < 0.005f ? "AT THE SIGN" : s.offset > 0.0f ? "EARLY" : "LATE";
    std::snprintf(buf, sizeof buf, "%s  %.2f M %s  %s  %.0f S  %d BOARDED  +%d",
                  std::string(RideReport::View(s.station)).c_str(), double(off), side,
                  s.on_target ? "ON TARGET" : "OFF TARGET", double(s.dwell), s.boardings, s.fares);
    return buf;
}

std::string RideReviewScreen::PenaltyRow(const RideReport::Penalty& p, const RideReport& r) {
    // Where: the distance driven and the last station passed before it.
    std::string_view near;
    // The last match in array order wins, so this names the nearest station behind only while the
    // marks are stored by rising distance. A station at exactly the penalty's distance counts as
    // passed.
    for (std::size_t i = 0; i < r.mark_count; ++i)
        if (r.marks[i].kind == RideReport::MarkKind::Station && r.marks[i].at <= p.at)
            near = RideReport::View(r.marks[i].label);
    const char* why = Reason(RideReport::View(p.kind));
    std::string row = "-" + std::to_string(p.value) + "  " +
                      (*why ? std::string(why) : Upper(RideReport::View(p.kind))) + "\nAT " +
                      RideReport::Distance(p.at) + " (" + Clock(p.seconds) + ")";
    if (!near.empty()) row += " AFTER " + std::string(near);
    return row;
}

std::string RideReviewScreen::Heading(const RideReport& r) {
    // A level of zero or less stands for a free ride here, in RideStars and in the star row of
    // Show.
    std::string what = r.level > 0 ? "MISSION " + std::to_string(r.level)
                                   : "FREE RIDE, LINE " + std::to_string(r.line);
    switch (r.result) {
        case RideReport::Result::Win:
            return what + ": WON";
        case RideReport::Result::Lose:
            return what + ": LOST";
        case RideReport::Result::NewLine:
            return what + ": WHOLE LINE DRIVEN";
        case RideReport::Result::Running:
            break;
    }
    return what + ": SO FAR";
}

int RideReviewScreen::RideStars(const RideReport& r) {
    // The result is tested first, so a running or lost mission shows its stars dim however good
    // its time is.
    if (r.result != RideReport::Result::Win || r.level <= 0) return 0;
    return StaticData::StarsFor(r.level, StaticData::Tenths(r.seconds),
                                StaticData::Centimetres(r.StopAccuracy()));
}

void RideReviewScreen::Show(const RideReport& r, eng::GameObject* from) {
    // Stored even when null, so Back does not bring up a screen left over from an earlier Show.
    from_ = from;
    if (from) from->SetActive(false);
    gameObject().SetActive(true);

    Set(heading, Heading(r));
    std::string t = "TIME " + Clock(r.seconds);
    if (r.time_limit > 0) t += " OF " + Clock(r.time_limit);
    if (r.new_time_record) t += "  NEW RECORD";
    Set(time, t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "TOP SPEED %d KM/H", int(std::lround(r.top_kmh)));
    Set(top_speed, buf);
    int penalties = 0;
    for (std::size_t i = 0; i < r.penalty_count; ++i) penalties += r.penalties[i].value;
    // The net is the change in the purse, which may be negative. %d writes the minus itself, so
    // only the plus is added by hand: from 120 to 95 coins with 40 in fares and 65 in penalties
    // reads COINS -25  (FARES +40, PENALTIES -65).
    const int net = r.coins_end - r.coins_start;
    std::snprintf(buf, sizeof buf, "COINS %s%d", net >= 0 ? "+" : "", net);
    std::string c = buf;
    if (r.coins_earned > 0 || penalties > 0) {
        std::snprintf(buf, sizeof buf, "  (FARES +%d, PENALTIES -%d)", r.coins_earned, penalties);
        c += buf;
    }
    Set(coins, c);
    // A negative accuracy means that there is no stop to measure; zero is a real and perfect
    // result.
    const float acc = r.StopAccuracy();
    if (acc < 0) {
        Set(accuracy, "NO STOPS");
    } else {
        std::snprintf(buf, sizeof buf, "STOPS %zu, %.2f M FROM THE SIGN", r.stop_count,
                      double(acc));
        Set(accuracy, std::string(buf) + (r.new_stop_record ? "  NEW RECORD" : ""));
    }

    const int earned = RideStars(r);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        stars[i]->gameObject().SetActive(r.level > 0);
        stars[i]->SetColor(int(i) < earned ? kStarOn : kStarOff);
    }

    // Rows: as many as there is room for (a short screen hides some), the last one shown
    // telling how many more there were.
    auto fill = [](std::vector<eng::Ref<eng::Text>>& all, std::size_t count, auto row,
                   const char* none) {
        std::vector<eng::Text*> rows;
        // Only rows whose own active flag is set take part, so the count of usable rows is settled
        // before any text is placed.
        for (auto& r : all)
            if (r && r->gameObject().activeSelf()) rows.push_back(r.get());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Stays empty for rows past the last item, which wipes what an earlier ride left
            // there.
            std::string text;
            if (count == 0 && i == 0)
                text = none;
            else if (i + 1 == rows.size() && count > rows.size())
                text = "AND " + std::to_string(count - i) + " MORE";
            else if (i < count)
                text = row(i);
            rows[i]->SetText(text);
        }
    };
    fill(
        stop_rows, r.stop_count, [&](std::size_t i) { return StopRow(r.stops[i]); },
        "NO STOPS ON THIS RIDE");
    fill(
        penalty_rows, r.penalty_count, [&](std::size_t i) { return PenaltyRow(r.penalties[i], r); },
        "NO PENALTIES");
    if (chart) chart->Show(r);
}

void RideReviewScreen::Back() {
    gameObject().SetActive(false);
    if (eng::GameObject* from = from_.get()) from->SetActive(true);
    // Forgetting the caller keeps a second Back from switching that screen on again.
    from_ = nullptr;
}

}  // namespace metro
