#pragma once
#include <memory>

#include "engine/gfx/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "rules/Semaphore.h"

namespace metro::content {

// The signal in the tunnel: a head hanging from the vault over the track (the train passes
// under it, whichever side its tunnel wall is on) with three lenses, red at the top, yellow
// in the middle, green at the bottom. The lens of the aspect shown glows in its colour and a
// short-range light tints the vault round the head; nothing floods the tunnel with colour.
// The object's origin is the track point the rules put the signal on.
class SignalHead : public eng::Behaviour {
public:
    // Builds the model with its Semaphore, inactive until the rules show it.
    static Semaphore& Build();

    // Height of each lens's centre above the track (red, yellow, green).
    static constexpr float kRedY = 4.7f, kYellowY = 4.35f, kGreenY = 4.0f;

    eng::Ref<Semaphore> semaphore;
    eng::Ref<eng::Transform> lens;  // the glowing disc, moved to the aspect shown
    std::shared_ptr<eng::Material> glow;

    void Update() override;
};

}  // namespace metro::content
