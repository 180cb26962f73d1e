#include "sim/ScriptDriver.h"

#include "content/scenes/CabControls.h"
#include "engine/core/Log.h"
#include "ride/MainController.h"
#include "sim/SimulatedPlayer.h"

namespace metro {

void ScriptDriver::Drive(MainController& mc, content::CabControls& cab, Actuator&,
                         double rideSeconds) {
    const auto& commands = script_.commands();
    while (next_ < commands.size() && commands[next_].seconds <= rideSeconds + 1e-9)
        Run(commands[next_++], mc, cab);
}

void ScriptDriver::Run(const ScriptCommand& c, MainController& mc, content::CabControls& cab) {
    using Kind = ScriptCommand::Kind;
    using content::CabControls;
    switch (c.kind) {
        case Kind::Speed:
            if (eng::Slider* s = cab.speed_lever.get()) s->SetValue(float(c.value));
            break;
        case Kind::Brake:
            if (eng::Slider* s = cab.brake_lever.get()) s->SetValue(float(c.value));
            break;
        case Kind::Direction:
            CabControls::Press(cab.direction.get());
            break;
        case Kind::Doors:
            CabControls::Press(cab.doors.get());
            break;
        case Kind::Lights:
            CabControls::Press(cab.lights.get());
            break;
        case Kind::Camera:
            if (!c.hasValue) {
                CabControls::Press(cab.camera.get());
            } else {
                // The camera button steps through the viewpoints; press it until the one
                // asked for shows, at most once round.
                const int wanted = int(c.value);
                const int count = int(mc.camera_positions.size());
                if (wanted >= count) {
                    eng::Log::Warning("script line " + std::to_string(c.line) +
                                      ": there is no camera viewpoint " + std::to_string(wanted));
                    break;
                }
                for (int i = 0; i < count && mc.cam_pos_id != wanted; ++i)
                    if (!CabControls::Press(cab.camera.get())) break;
            }
            break;
        case Kind::Pause:
            CabControls::Press(cab.pause.get());
            break;
        case Kind::Resume:
            CabControls::Press(cab.resume.get());
            break;
        case Kind::Tap:
            SimulatedPlayer::TapModal();
            break;
    }
}

}  // namespace metro
