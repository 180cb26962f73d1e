#pragma once
#include <memory>

#include "content/train/PartMesh.h"
#include "engine/core/Color.h"
#include "engine/physics/Mesh.h"

namespace metro::content {

// The body of one metro car in the car's own frame (origin at the front coupling point on
// the track's centre line at rail-top level, body trailing along -Z): underframe, bogies,
// floor, seats, side walls with windows and a livery stripe, roof, and an end wall or a
// driver's cab at each end. The side walls leave an opening at every passenger door.
class CarBodyMesh {
public:
    struct Style {
        eng::Color livery = eng::Color::Hex(0x2f6fb3);
        eng::Color body = eng::Color::Hex(0xd9dde2);
        bool front_cab = false;
        bool rear_cab = false;
        // Door openings along the car (off for a cab car's passenger section).
        bool passenger_doors = true;
        // Draws closed door leaves into the openings (a train whose doors never open).
        bool leaves_in_mesh = false;
        // The driver's door just behind a front cab.
        bool cab_doors = false;
    };

    static std::shared_ptr<eng::Mesh> Build(const Style& style);
    // Appends the body to `into`, shifted along the car by `z_offset`.
    static void Append(PartMesh& into, const Style& style, float z_offset);
    // What glows with the car's own lights, drawn in a glowing material over the body: the
    // lamp strip under the ceiling, the lit windows and the destination signs of cab ends.
    static std::shared_ptr<eng::Mesh> BuildLit(const Style& style);
    static void AppendLit(PartMesh& into, const Style& style, float z_offset);
    // The glow of a car's lit parts (its material's emission).
    static constexpr eng::Color interior_glow{0.55f, 0.52f, 0.44f, 1.0f};
    // One leaf of a passenger door: `left` covers the opening's +X half in the door's frame,
    // the other its -X half; its face looks along -Z (out of the car).
    static std::shared_ptr<eng::Mesh> Leaf(bool left, float width, float height, eng::Color color);

    // A pair of lamps on an end wall at `z`, facing along `outward` (+1 front, -1 rear).
    static std::shared_ptr<eng::Mesh> LampPair(float z, float outward);
    static constexpr eng::Color headlight_glow{1.0f, 0.97f, 0.85f, 1.0f};
    static constexpr eng::Color taillight_glow{0.9f, 0.05f, 0.05f, 1.0f};

    // Where a cab door sits along the car, and its clear width.
    static constexpr float cab_door_z = -1.45f;
    static constexpr float cab_door_width = 0.7f;
};

}  // namespace metro::content
