#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace metro {
class MainController;
class Mesurer;
class Minimap;
class SwitchButton;
}  // namespace metro

namespace metro::content {

// The cab's read-outs that follow the ride each frame: the speed in figures under the
// speedometer, each lever's position in per cent, the direction switch's lit letter, the
// headlight button's lamp, and the strip map's marker, which fades out once the station
// is behind the train. Each text is written only when its figure changes, and never
// allocates.
class CabDisplay : public eng::Behaviour {
public:
    eng::Ref<MainController> ride;
    eng::Ref<Mesurer> speedometre;
    eng::Ref<eng::Text> speed_figures;
    eng::Ref<eng::Slider> speed_lever;
    eng::Ref<eng::Text> speed_lever_figures;
    eng::Ref<eng::Slider> brake_lever;
    eng::Ref<eng::Text> brake_lever_figures;
    eng::Ref<SwitchButton> direction;
    eng::Ref<eng::Text> forward_letter;
    eng::Ref<eng::Text> reverse_letter;
    eng::Ref<eng::Image> lights_icon;
    eng::Ref<Minimap> minimap;
    eng::Ref<eng::CanvasGroup> marker_group;

    eng::Color lit = eng::Color(1.0f, 0.8f, 0.25f, 1.0f);
    eng::Color unlit = eng::Color(0.45f, 0.5f, 0.55f, 1.0f);

    // The figure shown for a speed in km/h: rounded to a whole number, never "-0".
    static int SpeedFigure(float kmh);
    // The figure shown for a lever: its travel in whole per cent.
    static int LeverFigure(float value);

    void Start() override { Refresh(true); }
    void Update() override { Refresh(false); }

private:
    void Refresh(bool all);

    // A figure and the reading it was worked out from: the same reading, to the bit, gives
    // the same figure without rounding it again.
    struct Figure {
        int shown = 0;
        std::uint32_t from = 0;
        bool known = false;
    };
    template <class Round>
    static int FigureOf(Figure& f, float reading, Round round);

    Figure speed_;
    Figure speed_lever_value_;
    Figure brake_lever_value_;
    int shown_speed_ = 0;
    int shown_speed_lever_ = 0;
    int shown_brake_lever_ = 0;
};

}  // namespace metro::content
