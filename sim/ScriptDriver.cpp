#include "sim/ScriptDriver.h"

#include "content/scenes/CabControls.h"
#include "engine/core/Log.h"
#include "ride/MainController.h"
#include "sim/SimulatedPlayer.h"

namespace metro {

void ScriptDriver::Drive(MainController& mc, content::CabControls& cab, Actuator& hands,
                         double rideSeconds) {
    const auto& commands = script_.commands();
    while (next_ < commands.size() && commands[next_].seconds <= rideSeconds + 1e-9)
        Run(commands[next_++], mc, cab, hands);
}

// The commands go through the player's hands, so a script ride with the pointer or the keys
// is played (and recorded) as that input, the buttons' clicks included.
void ScriptDriver::Run(const ScriptCommand& c, MainController& mc, content::CabControls& cab,
                       Actuator& hands) {
    using Kind = ScriptCommand::Kind;
    using content::CabControls;
    switch (c.kind) {
        case Kind::Speed:
            hands.MoveLever(cab, Actuator::Lever::Speed, float(c.value));
            break;
        case Kind::Brake:
            hands.MoveLever(cab, Actuator::Lever::Brake, float(c.value));
            break;
        case Kind::Direction:
            hands.Press(&cab, cab.direction.get());
            break;
        case Kind::Doors:
            hands.Press(&cab, cab.doors.get());
            break;
        case Kind::Lights:
            hands.Press(&cab, cab.lights.get());
            break;
        case Kind::Camera:
            if (!c.hasValue) {
                hands.Press(&cab, cab.camera.get());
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
            hands.Press(&cab, cab.pause.get());
            break;
        case Kind::Resume:
            hands.Press(&cab, cab.resume.get());
            break;
        case Kind::Tap:
            SimulatedPlayer::TapModal();
            break;
    }
}

}  // namespace metro
