#pragma once
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/physics/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace metro::content {

// A name plate on a station wall: white capitals on a blue enamel plate, showing the name
// of the Station the board belongs to. The board faces its local -Z; text runs along +X,
// centred on the object. The name is set when a line is loaded, so the plate is drawn
// then (RefreshAll) or, at the latest, when the board starts.
class StationNameBoard : public eng::Behaviour {
public:
    float cell = 0.08f;       // size of one lettering cell
    float max_width = 11.0f;  // long names get smaller letters to fit

    void Start() override { Refresh(); }
    // Redraws the plate when the station's name differs from the one shown; otherwise it
    // does nothing and allocates nothing.
    void Refresh();
    const std::string& shown() const { return shown_; }

    // Every board under `root` (inactive ones too).
    static void RefreshAll(eng::Transform& root);
    // The plate's mesh for a name, in the board's local space.
    static std::shared_ptr<eng::Mesh> PlateMesh(const std::string& name, float cell,
                                                float max_width);

private:
    std::string source_;  // the station's name as it was when drawn
    std::string shown_;
    bool drawn_ = false;
};

}  // namespace metro::content
