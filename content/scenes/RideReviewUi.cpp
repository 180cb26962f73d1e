/*
 * Builds the ride review as a hidden sheet of labels, lists and a chart, and hands references to
 * those parts to the components that fill them in. The chart and lists draw from fixed pools made
 * up front, so showing a review needs no new objects from here. A REVIEW button or
 * OpenReviewOverResult then passes the RideLog's report and the screen it came from to
 * RideReviewScreen::Show. BuildRideReview has to run first, since it sets the Instance that
 * OpenReviewOverResult looks up. The star row and record badge at the end serve other screens too.
 */
#include "content/scenes/RideReviewUi.h"

#include <string>

#include "content/scenes/CabSprites.h"
#include "content/scenes/ReviewSprites.h"
#include "content/scenes/ShortScreenLayout.h"
#include "content/scenes/UiBuild.h"
#include "content/scenes/WatchReplayButton.h"
#include "engine/scene/GameObject.h"
#include "menu/StarRow.h"
#include "rules/game/NewRecordBadge.h"
#include "rules/game/RideLog.h"

namespace metro::content {

using eng::Color;
using eng::Ref;
using eng::Transform;
using eng::Vector2;

namespace {

const Color kSheet(0.03f, 0.04f, 0.06f, 0.97f);
const Color kPlot(0.0f, 0.0f, 0.0f, 0.35f);
const Color kGrid(1.0f, 1.0f, 1.0f, 0.12f);
const Color kStationLine(1.0f, 1.0f, 1.0f, 0.45f);
const Color kText(0.95f, 0.95f, 0.9f, 1.0f);
const Color kDim(0.72f, 0.77f, 0.82f, 1.0f);
const Color kGold(1.0f, 0.82f, 0.3f, 1.0f);
const Color kButton(0.2f, 0.24f, 0.3f, 0.95f);

constexpr int kStopRows = 6;
constexpr int kPenaltyRows = 3;
constexpr int kColumns = 160;

// The grey given to MakeButton is not the final look: Sliced then puts the plate sprite on the
// same image, which the button must therefore have.
eng::Button& Button(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
                    std::string_view caption) {
    eng::Button& b = ui::MakeButton(name, parent, anchor, position, {250, 70}, caption, kButton);
    ui::Sliced(*b.gameObject().GetComponent<eng::Image>(), CabSprites::ButtonPlate());
    return b;
}

// Anchored to the parent's top left corner, so y is negative going down. The text takes no pointer
// hits, which leaves them to whatever lies under it.
eng::Text& Line(std::string_view name, Transform& parent, Vector2 position, Vector2 size, int font,
                Color color, eng::TextAnchor align = eng::TextAnchor::MiddleLeft) {
    eng::Text& t = ui::Label(ui::Box(name, parent, {0, 1}, position, size), "", font, color, align);
    t.SetRaycastTarget(false);
    return t;
}

// One spare part for the chart's pools. It starts inactive, 1 by 1 in the plot's corner, so it
// draws nothing until it is given a place and a size and switched on.
eng::Image& PieceImage(std::string_view name, Transform& plot, Color color,
                       std::shared_ptr<const eng::Sprite> sprite = nullptr) {
    eng::RectTransform& r = ui::Box(name, plot, {0, 0}, {0, 0}, {1, 1});
    eng::Image& image = ui::Fill(r, color, std::move(sprite));
    image.SetRaycastTarget(false);
    r.gameObject().SetActive(false);
    return image;
}

// The text counterpart of PieceImage, inactive from the start in the same way; its string is empty
// until one is set.
eng::Text& PieceText(std::string_view name, Transform& plot, int font, Color color,
                     eng::TextAnchor align = eng::TextAnchor::MiddleLeft) {
    eng::RectTransform& r = ui::Box(name, plot, {0, 0}, {0, 0}, {1, 1});
    eng::Text& t = ui::Label(r, "", font, color, align);
    t.SetRaycastTarget(false);
    r.gameObject().SetActive(false);
    return t;
}

// Makes the plot and the whole stock of pieces the chart has to draw with. The pool sizes are
// limits on what can be shown at once: 160 columns, 40 station lines but only 16 station names, 16
// limits, 24 signals and 40 stops.
SpeedChart& BuildChart(Transform& sheet) {
    // The plot spans the sheet's width less room for the km/h figures on the left.
    eng::RectTransform& frame = ui::Stretch("Chart", sheet, {0, 0}, {1, 0});
    frame.SetPivot({0, 0});
    // The left edge is at 110 and the width is the sheet's less 150, which leaves 40 free on the
    // right: on a sheet 1280 wide the plot runs from 110 to 1240. The 56 below it holds the
    // legend, so changing one of these figures means checking the others.
    frame.SetAnchoredPosition({110, 56});
    // Low enough that the station names over it stay clear of the last rows of the lists.
    frame.SetSizeDelta({-150, 186});
    ui::Fill(frame, kPlot).SetRaycastTarget(false);
    Transform& plot = frame.transform();
    SpeedChart& chart = frame.gameObject().AddComponent<SpeedChart>();
    chart.area = &frame;
    for (int i = 0; i < 4; ++i) {
        chart.grid_lines.emplace_back(&PieceImage("Grid", plot, kGrid));
        chart.grid_labels.emplace_back(
            &PieceText("GridKmh", plot, 22, kDim, eng::TextAnchor::MiddleRight));
    }
    for (int i = 0; i < kColumns; ++i)
        chart.columns.emplace_back(&PieceImage("Column", plot, Color::white()));
    for (int i = 0; i < 40; ++i)
        chart.station_lines.emplace_back(&PieceImage("Station", plot, kStationLine));
    for (int i = 0; i < 16; ++i) {
        eng::Text& name = PieceText("StationName", plot, 20, kText, eng::TextAnchor::LowerCenter);
        name.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
        chart.station_names.emplace_back(&name);
    }
    for (int i = 0; i < 16; ++i) {
        chart.limit_bars.emplace_back(&PieceImage("Limit", plot, Color::white()));
        chart.limit_labels.emplace_back(&PieceText("LimitKmh", plot, 20, Color(1.0f, 0.55f, 0.5f)));
    }
    for (int i = 0; i < 24; ++i)
        chart.signal_marks.emplace_back(&PieceImage("Signal", plot, Color::white()));
    for (int i = 0; i < 40; ++i)
        chart.stop_marks.emplace_back(
            &PieceImage("Stop", plot, Color::white(), ReviewSprites::Dot()));
    chart.distance_label = &PieceText("Length", plot, 22, kDim, eng::TextAnchor::MiddleRight);
    // What the marks mean, under the plot.
    ui::Label(ui::Box("Legend", plot, {0, 0}, {0, -34}, {900, 28}),
              "BLUE: KM/H   WHITE: STATIONS   RED: LIMITS   SQUARES: SIGNALS   DOTS: STOPS", 20,
              kDim, eng::TextAnchor::MiddleLeft)
        .SetRaycastTarget(false);
    return chart;
}

}  // namespace

// The caller gets a reference to a component on the sheet, so it lives as long as the sheet does.
// Everything is wired while the sheet is active, and it is switched off only at the end.
RideReviewScreen& BuildRideReview(Transform& canvas) {
    eng::RectTransform& sheet = ui::Stretch("RideReview", canvas);
    ui::Fill(sheet, kSheet);  // catches the pointer: nothing behind it can be worked
    Transform& st = sheet.transform();
    RideReviewScreen& review = sheet.gameObject().AddComponent<RideReviewScreen>();
    RideReviewScreen::Instance = &review;

    ui::Label(ui::Box("Title", st, {0.5f, 1}, {0, -44}, {460, 60}), "RIDE REVIEW", 46, kText)
        .SetFontStyle(eng::FontStyle::Bold);
    // High enough that its focus frame stays clear of the heading under it.
    eng::Button& back = Button("Back", st, {0, 1}, {150, -30}, "BACK");
    back.SetFirstOnScreen(true);
    // The listener holds a Ref, not a plain reference, and tests it, so a press after the screen
    // is gone does nothing.
    back.onClick.AddListener([self = Ref<RideReviewScreen>(&review)] {
        if (self) self->Back();
    });
    review.heading = &Line("Heading", st, {40, -110}, {900, 40}, 30, kGold);
    // The ride again in the cab view, at the top right; the stars under it.
    eng::Button& watch = Button("Watch", st, {1, 1}, {-30, -30}, "WATCH REPLAY");
    // The note has the same corner as the WATCH REPLAY button and starts hidden, so the two do not
    // lie over each other at first.
    eng::Text& watch_note = ui::Label(ui::Box("WatchNote", st, {1, 1}, {-30, -30}, {520, 74}), "",
                                      20, kDim, eng::TextAnchor::MiddleRight);
    watch_note.SetRaycastTarget(false);
    watch_note.gameObject().SetActive(false);
    // This component sits on the sheet rather than on the button, so switching the button's object
    // off would not switch the component off with it.
    WatchReplayButton& watch_control =
        sheet.gameObject().AddComponent<WatchReplayButton>([&](WatchReplayButton& w) {
            w.button = &watch;
            w.note = &watch_note;
        });
    watch.onClick.AddListener([w = Ref<WatchReplayButton>(&watch_control)] {
        if (w) w->Press();
    });
    StarImages("Stars", st, {1, 1}, {-30, -112}, 60, review.stars);
    // Four figures in a row.
    review.time = &Line("Time", st, {40, -150}, {560, 36}, 26, kText);
    review.top_speed = &Line("TopSpeed", st, {620, -150}, {400, 36}, 26, kText);
    review.coins = &Line("Coins", st, {40, -188}, {560, 36}, 26, kText);
    review.accuracy = &Line("Accuracy", st, {620, -188}, {640, 36}, 26, kText);

    // Stops on the left half, penalties on the right.
    eng::RectTransform& lists = ui::Stretch("Lists", st, {0, 1}, {1, 1});
    lists.SetPivot({0, 1});
    // The lists end 226 + 230 = 456 below the top, while the chart's top is 56 + 186 = 242 above
    // the bottom. On a canvas 720 high that is 478 from the top, leaving 22 between them; below
    // 698 they would meet, which is what the short layout further down is for.
    lists.SetAnchoredPosition({0, -226});
    lists.SetSizeDelta({0, 230});
    Transform& lt = lists.transform();
    eng::RectTransform& left = ui::Stretch("Stops", lt, {0, 0}, {0.58f, 1});
    eng::RectTransform& right = ui::Stretch("Penalties", lt, {0.58f, 0}, {1, 1});
    Line("StopsTitle", left.transform(), {40, 0}, {600, 30}, 24, kDim).SetText("STOPS");
    Line("PenaltiesTitle", right.transform(), {10, 0}, {600, 30}, 24, kDim).SetText("PENALTIES");
    // The title takes 32 and six rows 32 each, 224 of the 230 there is. The penalties come to the
    // same 224 with three rows of 64, so one more row in either list needs a taller box.
    for (int i = 0; i < kStopRows; ++i) {
        eng::Text& row =
            Line("StopRow", left.transform(), {40, -32 - 32.0f * i}, {1000, 30}, 21, kText);
        row.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
        review.stop_rows.emplace_back(&row);
    }
    for (int i = 0; i < kPenaltyRows; ++i) {
        // Two lines each: what and why, then where.
        eng::Text& row =
            Line("PenaltyRow", right.transform(), {10, -32 - 64.0f * i}, {520, 62}, 20, kText);
        row.SetAlignment(eng::TextAnchor::UpperLeft);
        review.penalty_rows.emplace_back(&row);
    }
    review.chart = &BuildChart(st);
    // A short canvas (a phone held sideways): fewer rows and a lower chart.
    canvas.gameObject().AddComponent<ShortScreenLayout>([&](ShortScreenLayout& s) {
        using Change = ShortScreenLayout::Change;
        s.Add(lists, Change::Height, 64);
        s.Add(eng::RectTransform::Of(review.chart->gameObject()), Change::Height, 56);
        // These indexes are the last rows of each list, so they depend on kStopRows being at least
        // 6 and kPenaltyRows at least 3. With smaller counts they would read past the end of the
        // vectors.
        s.Add(eng::RectTransform::Of(review.stop_rows[5]->gameObject()), Change::Hide, 4);
        s.Add(eng::RectTransform::Of(review.stop_rows[4]->gameObject()), Change::Hide, 60);
        s.Add(eng::RectTransform::Of(review.penalty_rows[2]->gameObject()), Change::Hide, 4);
    });
    sheet.gameObject().SetActive(false);
    return review;
}

// The log is looked up at the press, not when the button is built, so the report is the one
// current at that moment. With no log or no review the press does nothing. The button's own screen
// goes along to Show as the place the review was opened from.
void AddReviewButton(Transform& screen, Vector2 position, Ref<RideReviewScreen> review) {
    Ref<eng::GameObject> from(&screen.gameObject());
    Button("Review", screen, {0.5f, 0.5f}, position, "REVIEW").onClick.AddListener([review, from] {
        const RideLog* log = RideLog::Instance.get();
        if (review && log) review->Show(log->report(), from.get());
    });
}

// Star centres lie at 0.5, 1.5 and 2.5 times the size: for 60 that is 30, 90 and 150 in a row 180
// wide, each star 55.2 across with 4.8 between. The images are added to the end of `out` without
// clearing it, so pass an empty vector to have exactly three.
eng::RectTransform& StarImages(std::string_view name, Transform& parent, Vector2 anchor,
                               Vector2 position, float size, std::vector<Ref<eng::Image>>& out) {
    eng::RectTransform& row = ui::Box(name, parent, anchor, position, {3 * size, size});
    for (int i = 0; i < 3; ++i) {
        eng::RectTransform& r =
            ui::Box("Star", row.transform(), {0, 0.5f}, {size * (0.5f + float(i)), 0},
                    {size * 0.92f, size * 0.92f});
        r.SetPivot({0.5f, 0.5f});
        eng::Image& star = ui::Fill(r, StarRow::kOff, ReviewSprites::Star());
        star.SetRaycastTarget(false);
        out.emplace_back(&star);
    }
    return row;
}

void AddTileStars(Transform& tile, int level) {
    std::vector<Ref<eng::Image>> images;
    eng::RectTransform& row = StarImages("Stars", tile, {0.5f, 0.5f}, {0, -29}, 21, images);
    row.gameObject().AddComponent<StarRow>([&](StarRow& s) {
        // The local list is copied into the component, which needs its own because `images` ends
        // with this function.
        s.stars = images;
        s.level = level;
    });
}

// Returns false without opening anything when there is no log, the ride is still running, the
// review was not built or none of the three screens is found. The names are tried in order and the
// first one found is used.
bool OpenReviewOverResult() {
    const RideLog* log = RideLog::Instance.get();
    if (!log || log->report().result == RideReport::Result::Running) return false;
    RideReviewScreen* review = RideReviewScreen::Instance.get();
    if (!review) return false;
    for (const char* name : {"WinScreen", "LoseScreen", "NewLineScreen"})
        if (eng::GameObject* screen = eng::GameObject::Find(name)) {
            review->Show(log->report(), screen);
            return true;
        }
    return false;
}

void AddNewRecordBadge(Transform& screen, Vector2 position) {
    eng::Text& text = ui::Label(ui::Box("NewRecord", screen, {0.5f, 0.5f}, position, {500, 56}),
                                "NEW RECORD!", 40, kGold);
    text.SetFontStyle(eng::FontStyle::Bold);
    text.SetRaycastTarget(false);
    // Only the text is disabled, not its object: the badge component sits on that same object and
    // has to stay active to switch the text on.
    text.SetEnabled(false);
    text.gameObject().AddComponent<NewRecordBadge>([&](NewRecordBadge& b) { b.text = &text; });
}

}  // namespace metro::content
