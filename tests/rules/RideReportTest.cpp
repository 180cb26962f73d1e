/*
 * Checks how RideReport records a ride within fixed room and how RideReviewScreen words the
 * result. The report tests overfill the speed trace, the lists and the names and look at what is
 * kept. The text tests fill in stops, marks and penalties by hand and compare the finished rows,
 * so a change of wording or rounding shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/RideReport.h"
#include "rules/game/RideReviewScreen.h"

using namespace metro;

// However long the ride, the trace keeps to its room: it halves its resolution when full,
// keeps the fastest speed of each merged stretch and still reaches the end of the ride.
TEST(RideReport, SpeedTraceCoarsensInsteadOfGrowing) {
    RideReport r;
    float peak_at = 0;
    for (int m = 0; m <= 40000; ++m) {
        // One faster sample among 40001: averaging during a merge would lose it, keeping the
        // maximum does not.
        const float kmh = m == 12345 ? 99.0f : 40.0f;
        if (m == 12345) peak_at = float(m);
        r.AddSample(float(m), kmh);
    }
    EXPECT_LE(r.sample_count, RideReport::kMaxSamples);
    EXPECT_GT(r.sample_count, RideReport::kMaxSamples / 2 - 1);
    EXPECT_GT(r.sample_step, 5.0f);
    // Merging may leave the last kept position short of the true end, but by no more than two
    // steps.
    EXPECT_GE(r.samples[r.sample_count - 1].at, 40000.0f - 2 * r.sample_step);
    // Only the first sample_count entries belong to the trace, so the search must not run over the
    // rest of the array.
    const auto top = std::max_element(r.samples.begin(), r.samples.begin() + long(r.sample_count),
                                      [](auto& a, auto& b) { return a.kmh < b.kmh; });
    EXPECT_EQ(top->kmh, 99.0f) << "the peak survives every merge";
    EXPECT_NEAR(top->at, peak_at, r.sample_step);
    // Positions have to rise strictly, so a merge may not leave two samples at one place.
    for (std::size_t i = 1; i < r.sample_count; ++i)
        EXPECT_GT(r.samples[i].at, r.samples[i - 1].at);
}

TEST(RideReport, ListsStopAtTheirRoomAndNamesAreCutSafely) {
    RideReport r;
    for (std::size_t i = 0; i < RideReport::kMaxStops; ++i) ASSERT_NE(r.AddStop(), nullptr);
    // A full list answers with nullptr instead of overwriting an entry, so callers must check
    // before they write.
    EXPECT_EQ(r.AddStop(), nullptr);
    for (std::size_t i = 0; i < RideReport::kMaxPenalties; ++i) ASSERT_NE(r.AddPenalty(), nullptr);
    EXPECT_EQ(r.AddPenalty(), nullptr);
    RideReport::Name n{};
    RideReport::SetName(n, std::string(200, 'x'));
    EXPECT_EQ(RideReport::View(n).size(), RideReport::kNameSize - 1);
}

TEST(RideReport, StopAccuracyIsTheMeanDistanceEitherSideOfTheSign) {
    RideReport r;
    EXPECT_LT(r.StopAccuracy(), 0.0f) << "no stop, no accuracy";
    r.AddStop()->offset = 0.5f;
    r.AddStop()->offset = -1.5f;
    // The distances count without their sign: (0.5 + 1.5) / 2 = 1. A signed mean would give -0.5,
    // which would also read as having no stop.
    EXPECT_FLOAT_EQ(r.StopAccuracy(), 1.0f);
}

TEST(RideReviewTexts, SayWhatHappenedWhereAndWhy) {
    EXPECT_EQ(RideReviewScreen::Clock(83.44f), "1:23.4");
    EXPECT_EQ(RideReviewScreen::Clock(600.0f), "10:00.0");

    RideReport::Stop early;
    RideReport::SetName(early.station, "Bastille");
    // A positive offset means the train stopped short of the sign, a negative one that it ran
    // past.
    early.offset = 1.25f;
    early.dwell = 12;
    early.boardings = 5;
    early.fares = 50;
    EXPECT_EQ(RideReviewScreen::StopRow(early),
              "Bastille  1.25 M EARLY  ON TARGET  12 S  5 BOARDED  +50");
    RideReport::Stop late = early;
    late.offset = -0.4f;
    late.on_target = false;
    EXPECT_NE(RideReviewScreen::StopRow(late).find("0.40 M LATE  OFF TARGET"), std::string::npos);
    // Offsets that print as 0.00 must read as at the sign, since a distance of zero called early
    // or late would contradict itself.
    for (float at : {0.0f, 0.004f, -0.004f}) {
        RideReport::Stop sign = early;
        sign.offset = at;
        EXPECT_NE(RideReviewScreen::StopRow(sign).find("0.00 M AT THE SIGN  ON TARGET"),
                  std::string::npos)
            << at;
    }

    RideReport r;
    r.AddMark(RideReport::MarkKind::Station, 100, 0, "Bastille");
    r.AddMark(RideReport::MarkKind::Station, 900, 0, "Gare de Lyon");
    RideReport::Penalty p;
    RideReport::SetName(p.kind, "Semaphore Penalty");
    p.value = 150;
    p.at = 1500;
    p.seconds = 75;
    // The row names the last station mark before the penalty: 1500 m lies behind the marks at 100
    // and 900, so it is Gare de Lyon. From 75 seconds it makes 1:15.0.
    EXPECT_EQ(RideReviewScreen::PenaltyRow(p, r),
              "-150  PASSED A RED SIGNAL\nAT 1.50 KM (1:15.0) AFTER Gare de Lyon");
    p.at = 50;  // before any station
    EXPECT_EQ(RideReviewScreen::PenaltyRow(p, r), "-150  PASSED A RED SIGNAL\nAT 50 M (1:15.0)");

    r.level = 4;
    r.result = RideReport::Result::Win;
    EXPECT_EQ(RideReviewScreen::Heading(r), "MISSION 4: WON");
    // With level 0 the heading turns to the free ride and its line number.
    r.level = 0;
    r.line = 3;
    r.result = RideReport::Result::Running;
    EXPECT_EQ(RideReviewScreen::Heading(r), "FREE RIDE, LINE 3: SO FAR");
}

TEST(RideReport, ALongNameIsCutBetweenLetters) {
    RideReport::Name n{};
    std::string name(RideReport::kNameSize - 2, 'a');
    // The letter takes two bytes in UTF-8 and only one byte of room is left before the cut.
    // Keeping that byte would leave a broken character, so the whole letter goes.
    name += "\xC3\xA9\xC3\xA9";  // é é: the first straddles the cut
    RideReport::SetName(n, name);
    EXPECT_EQ(RideReport::View(n), std::string(RideReport::kNameSize - 2, 'a'));
}

TEST(RideReport, MarksWithoutALabelHaveAnEmptyOne) {
    RideReport r;
    RideReport::Mark* m = r.AddMark(RideReport::MarkKind::SignalRed, 10);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(RideReport::View(m->label), "");
}
