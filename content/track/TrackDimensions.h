#pragma once
#include "content/train/TrainGeometry.h"

namespace metro::content {

// Dimensions of the track pieces, in metres, in a piece root's local space: the piece runs
// along +Z from its entry (z = 0), y = 0 is the running plane on which the rail centre
// lines (the waypoints) lie, 3 cm below the rail tops, so the cars' wheels sit on the rails.
//
// How long the pieces are, and why. The ride runs at most `max_speed` 60 m/s (90 on the
// speedometer, kmh_mul 1.5), the value the ride controller starts from; mission 3 asks
// for 70 km/h = 47 m/s, so the top speed cannot be much lower. The feel we aim at: full
// lever from rest to top speed in 15-25 s, full brake from top speed to rest in 3-5 s.
// Taking the middle, 20 s (about 600 m, at an average 30 m/s) and 4 s (about 120 m), a
// hop of D metres at full lever takes
//     t = 20 + 4 + (D - 600 - 120) / 60  seconds.
// A hop runs from one stop sign to the next: the rest of one station, three tunnels and
// the start of the next station, so D = station_length + the three tunnels (give or take
// the 10 m by which the island's stop signs sit further in), between
// 200 + 3 x 560 = 1880 m and 200 + 3 x 660 = 2180 m: 43 to 48 s (40 to 45 s with the
// quickest feel, 46 to 51 s with the slowest), inside the 40-60 s we want. Mission 10 (five
// hops with a stop at each, 300 s) then needs about 5 x 46 s plus the stops: roughly 240 s,
// a fifth of the time to spare.
//
// The waypoints are about 2 m apart, not 1: the ride moves the train's head at most to the
// waypoint ahead in one frame, so at 60 frames a second the spacing caps the speed at
// spacing x 60. With 2 m that is 120 m/s, above the 90 m/s of a fully upgraded engine; at 1 m
// the train could never go faster than 60 m/s whatever the speedometer said.
struct TrackDimensions {
    // Track layout.
    static constexpr float track_offset = 2.0f;  // each track's centre from the piece's centre line
    static constexpr float gauge = 1.435f;       // between the rails' inner faces
    static constexpr float rail_width = 0.07f;
    static constexpr float rail_top = 0.03f;       // above the running plane
    static constexpr float rail_foot = -0.15f;     // rails stand on the sleepers here
    static constexpr float bed_half_width = 1.2f;  // running plane each side of a track's centre

    // The waypoint walk: it starts and ends this far inside a piece, so the last point of one
    // piece and the first of the next are about twice this apart.
    static constexpr float walk_margin = 0.25f;
    static constexpr float point_spacing = 2.0f;  // wanted; each track gets the nearest even split

    // Piece lengths (along the centre line).
    static constexpr float short_tunnel = 560.0f;
    static constexpr float long_tunnel = 660.0f;
    static constexpr float curve_tunnel = 600.0f;
    static constexpr float curve_degrees = 20.0f;
    static constexpr float lead_in_tunnel = 600.0f;
    static constexpr float station_length = 200.0f;

    // Stations. The train (a head and four cars, 100 m) stops with its head at the stop sign
    // of its direction, which stands this far from the end of the station it leaves by,
    // 4 m inside the platform's end.
    static constexpr float side_stop_inset = 34.0f;
    static constexpr float island_stop_inset = 44.0f;
    static constexpr float platform_height =
        TrainGeometry::floor_height;  // level with the car floor
    static constexpr float platform_edge = TrainGeometry::platform_edge;  // from a track's centre
    static constexpr float side_platform_from = 30.0f;  // side platforms run z 30..170
    static constexpr float side_platform_to = 170.0f;
    static constexpr float island_half_width = 4.0f;      // the island platform spans x -4..4
    static constexpr float island_platform_from = 40.0f;  // ...and z 40..160, where the tracks
    static constexpr float island_platform_to = 160.0f;   // have moved apart around it
    static constexpr float island_track_offset = island_half_width + platform_edge;
    // A station's camera during a stop: this far back from the platform's edge (the island's
    // clear of its pillars), this high over the platform and this far behind the stop sign,
    // looking at the train's side this far behind the sign and this high over the platform.
    static constexpr float side_cam_back = 4.5f;
    static constexpr float island_cam_back = 4.3f;
    static constexpr float station_cam_height = 2.6f;
    static constexpr float station_cam_behind = 17.0f;
    static constexpr float station_cam_look_behind = 24.0f;
    static constexpr float station_cam_look_height = 0.9f;

    // A hop of `distance` metres at full lever, by the feel above.
    static constexpr float HopSeconds(float distance, float accel_seconds = 20.0f,
                                      float brake_seconds = 4.0f, float top_speed = 60.0f) {
        float accel = top_speed * accel_seconds * 0.5f;
        float brake = top_speed * brake_seconds * 0.5f;
        return accel_seconds + brake_seconds + (distance - accel - brake) / top_speed;
    }
};

}  // namespace metro::content
