#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Sprite.h"

namespace metro::content {

// The cab's pictures, drawn in code with soft edges once per run and shared.
class CabSprites {
public:
    // The graduation of a dial: `marks` numbered marks from the zero mark (at `zero_angle`
    // degrees, counter-clockwise from straight up) turning by `step_angle` each, with
    // `minor` small ticks between two of them; from the mark `red_from` on the scale is red
    // (never when negative).
    struct Scale {
        float zero_angle = 135.0f;
        float step_angle = -33.75f;
        int marks = 9;
        int minor = 1;
        float red_from = -1.0f;
        // The direction of mark i (which may be fractional) from the dial's centre.
        eng::Vector2 Direction(float mark) const;
    };
    // Canvas units of a dial's drawing; the picture is kDialUnits square.
    static constexpr float kDialUnits = 200.0f;
    static constexpr float kDialNumbersRadius = 51.0f;  // where the numbers go

    // A gauge's face: a bezel lit from above, a dark face and the graduation of `scale`.
    // Each gauge keeps its own picture: call once per scale and keep the result.
    static std::shared_ptr<const eng::Sprite> Dial(const Scale& scale);
    // The needle, pointing up; its turning point is kNeedlePivot of its height up.
    static std::shared_ptr<const eng::Sprite> Needle();
    static constexpr float kNeedlePivot = 0.2f;
    static constexpr eng::Vector2 kNeedleUnits{16.0f, 110.0f};
    // The cap over the needle's axle.
    static std::shared_ptr<const eng::Sprite> Hub();

    // Nine-slice plates: a raised button and a recessed panel.
    static std::shared_ptr<const eng::Sprite> ButtonPlate();
    static std::shared_ptr<const eng::Sprite> PanelPlate();
    // A white rounded plate with a darker rim, for panels in a colour of their own (tint).
    static std::shared_ptr<const eng::Sprite> TintPlate();
    // A lever's slot (nine-slice), its notches (stretched over the handle's travel, one every
    // tenth and a long one every half) and its handles.
    static std::shared_ptr<const eng::Sprite> LeverSlot();
    static std::shared_ptr<const eng::Sprite> LeverNotches();
    static std::shared_ptr<const eng::Sprite> LeverHandle(bool brake);
    // The direction switch's knob.
    static std::shared_ptr<const eng::Sprite> SwitchKnob();

    // White pictures for the buttons, to be tinted.
    static std::shared_ptr<const eng::Sprite> DoorsClosed();
    static std::shared_ptr<const eng::Sprite> DoorsOpen();
    static std::shared_ptr<const eng::Sprite> Headlight();
    static std::shared_ptr<const eng::Sprite> Camera();
    static std::shared_ptr<const eng::Sprite> Horn();
    static std::shared_ptr<const eng::Sprite> PauseIcon();

    // The strip map: a station on the line and the train at its foot.
    static std::shared_ptr<const eng::Sprite> StationDot();
    static std::shared_ptr<const eng::Sprite> TrainMark();
    // A rounded ring with a soft glow outside it (nine-slice), to be tinted: the tutorial
    // rings the widget it talks about.
    static std::shared_ptr<const eng::Sprite> HighlightRing();
    // A round lamp with a highlight, to be tinted (the signal's indicator).
    static std::shared_ptr<const eng::Sprite> Lamp();
    // A speed-limit sign: a red ring on white.
    static std::shared_ptr<const eng::Sprite> LimitSign();
};

}  // namespace metro::content
