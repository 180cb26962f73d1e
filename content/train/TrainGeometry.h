#pragma once

namespace metro::content {

// Dimensions of the player's train, in metres. A car's origin is its front coupling point on
// the track's centre line at rail-top level, facing +Z; the car body trails behind it.
// Platforms meet the car floor: a platform's top is `floor_height` above rail top and its
// edge `platform_edge` from the track's centre line, so passengers walk level from the
// platform through the door.
struct TrainGeometry {
    static constexpr float coupling_pitch = 20.0f;  // origin to origin of neighbouring cars
    static constexpr float body_length = 19.0f;     // the body between its two end gaps
    static constexpr float end_gap = 0.5f;          // from a coupling point to the body's end
    static constexpr float body_width = 2.7f;
    static constexpr float body_height = 2.5f;  // floor to roof
    static constexpr float floor_height = 1.1f;
    static constexpr float platform_edge = 1.45f;
    static constexpr int cars = 4;  // passenger cars behind the head (which has none)
    static constexpr int doors_per_side = 4;
    static constexpr float door_width = 1.3f;  // clear opening
    static constexpr float door_height = 1.95f;
    static constexpr float cab_eye_height = 2.45f;  // driver's eye above rail top
    static constexpr float cab_eye_z = -1.4f;       // ...and behind the head's coupling point

    // Centre of door k (0 = frontmost) along the car, as a local z.
    static constexpr float DoorZ(int k) {
        return -(end_gap + body_length * (float(k) + 0.5f) / float(doors_per_side));
    }
    // How far door k of car `car` (1 = first behind the head) stands behind the head's front
    // coupling point, along a straight track.
    static constexpr float DoorBehindHead(int car, int k) {
        return coupling_pitch * float(car) - DoorZ(k);
    }
};

}  // namespace metro::content
