#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rules/RideReport.h"
#include "rules/game/SpeedChart.h"

namespace metro {

// The review of a ride: what it was and how it ended, the stars it earned, time against the
// limit, top speed, coins, each stop and each penalty, and the speed chart. Shown over the
// screen it was opened from, which comes back when the player goes back.
class RideReviewScreen : public eng::Component {
public:
    // The ride scene's review.
    static inline eng::Ref<RideReviewScreen> Instance;

    eng::Ref<eng::Text> heading;  // the ride and how it ended
    eng::Ref<eng::Text> time;
    eng::Ref<eng::Text> top_speed;
    eng::Ref<eng::Text> coins;
    eng::Ref<eng::Text> accuracy;
    std::vector<eng::Ref<eng::Image>> stars;  // dim unless earned; hidden in free ride
    std::vector<eng::Ref<eng::Text>> stop_rows;
    std::vector<eng::Ref<eng::Text>> penalty_rows;
    eng::Ref<SpeedChart> chart;

    static inline const eng::Color kStarOn{1.0f, 0.82f, 0.2f, 1.0f};
    static inline const eng::Color kStarOff{1.0f, 1.0f, 1.0f, 0.18f};  // as the tiles' stars

    // Fills the screen from the report and shows it instead of `from` (may be null).
    void Show(const RideReport& report, eng::GameObject* from);
    // Hides the review and shows the screen it was opened from again.
    void Back();

    // The texts, apart for tests.
    static std::string Clock(float seconds);  // 83.4 -> "1:23.4"
    static std::string StopRow(const RideReport::Stop& stop);
    static std::string PenaltyRow(const RideReport::Penalty& penalty, const RideReport& report);
    static std::string Heading(const RideReport& report);
    // The stars this ride earned (0 in free ride or without a win).
    static int RideStars(const RideReport& report);

private:
    eng::Ref<eng::GameObject> from_;
};

}  // namespace metro
