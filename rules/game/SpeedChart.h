#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rules/RideReport.h"

namespace metro {

// The review's chart of speed over distance: a column per slice of the ride as high as the
// fastest speed in it, the stations as upright lines with their names where there is room,
// each speed limit as a red bar at its height over the stretch it stood, passed signals
// as squares along the top (red: passed at red) and the stops as dots on the floor (green
// on target, amber not). Every piece is made with the scene; Show only places and colours
// them.
class SpeedChart : public eng::Component {
public:
    eng::Ref<eng::RectTransform> area;  // the plot; pieces below are its children
    std::vector<eng::Ref<eng::Image>> columns;
    std::vector<eng::Ref<eng::Image>> station_lines;
    std::vector<eng::Ref<eng::Text>> station_names;
    std::vector<eng::Ref<eng::Image>> limit_bars;
    std::vector<eng::Ref<eng::Text>> limit_labels;
    std::vector<eng::Ref<eng::Image>> signal_marks;
    std::vector<eng::Ref<eng::Image>> stop_marks;
    std::vector<eng::Ref<eng::Image>> grid_lines;  // bottom to top
    std::vector<eng::Ref<eng::Text>> grid_labels;  // km/h of each grid line
    eng::Ref<eng::Text> distance_label;            // the ride's length, at the right end

    void Show(const RideReport& report);

    // The chart's top speed: a round figure above the fastest speed and every limit.
    static float ScaleKmh(const RideReport& report);
};

}  // namespace metro
