#include "content/train/CarBodyMesh.h"

#include <cmath>
#include <utility>
#include <vector>

#include "content/train/TrainGeometry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::Vector3;
using G = TrainGeometry;

constexpr float half = G::body_width * 0.5f;
constexpr float floor_y = G::floor_height;
constexpr float roof_y = G::floor_height + G::body_height;
constexpr float wall = 0.06f;
constexpr float roof_bevel = 0.35f;  // how far in from each side the roof's flat begins
const Color glass = Color::Hex(0x1c2630);
const Color windscreen = Color::Hex(0x2c4150);
const Color windscreen_glint = Color::Hex(0x6b8594);
const Color lit_window = Color::Hex(0xf3e6c4);
const Color lamp_strip = Color::Hex(0xfffbef);
const Color sign_face = Color::Hex(0x14161a);
const Color sign_text = Color::Hex(0xffb21e);
const Color dark = Color::Hex(0x2a2c30);
const Color steel = Color::Hex(0x55585e);
const Color seat = Color::Hex(0x7a3b34);
const Color inner = Color::Hex(0xb9bcc0);
// The inside of the walls and the floor as the car's lamps light them (drawn glowing), so
// that an open door shows a lit car.
const Color lit_lining = Color::Hex(0x8d8a82);
const Color lit_floor = Color::Hex(0x4a4844);

struct Opening {
    float front, back, top;  // z of its front and rear edge (front > back), y of its lintel
};

// The door openings in each side wall of a car whose front coupling point is at `z0`, front
// first.
std::vector<Opening> Openings(const CarBodyMesh::Style& style, float z0) {
    std::vector<Opening> openings;
    if (style.cab_doors && style.front_cab) {
        openings.push_back({z0 + CarBodyMesh::cab_door_z + CarBodyMesh::cab_door_width * 0.5f,
                            z0 + CarBodyMesh::cab_door_z - CarBodyMesh::cab_door_width * 0.5f,
                            floor_y + G::door_height});
    }
    if (style.passenger_doors) {
        for (int k = 0; k < G::doors_per_side; ++k) {
            const float c = z0 + G::DoorZ(k);
            openings.push_back(
                {c + G::door_width * 0.5f, c - G::door_width * 0.5f, floor_y + G::door_height});
        }
    }
    return openings;
}

// The wall panels between the openings, as (front, back) pairs.
std::vector<std::pair<float, float>> Panels(const std::vector<Opening>& openings, float front,
                                            float back) {
    std::vector<std::pair<float, float>> panels;
    float from = front;
    for (const Opening& o : openings) {
        if (from - o.front > 0.01f) panels.push_back({from, o.front});
        from = o.back;
    }
    if (from - back > 0.01f) panels.push_back({from, back});
    return panels;
}

void Bogie(PartMesh& m, float z) {
    m.Box({0, 0.62f, z}, {2.3f, 0.42f, 2.8f}, steel);
    const eng::Quaternion axle = eng::Quaternion::Euler(0, 0, 90);
    for (float dz : {-1.1f, 1.1f})
        for (float x : {-0.75f, 0.75f}) m.Cylinder({x, 0.43f, z + dz}, axle, 0.43f, 0.12f, dark);
}

// A driver's cab end: the end wall round the windscreen, a livery-coloured mask below it
// with the lamps in their housings, a frame round the glass, the coupler and the buffer
// beam. `outward` is +1 at the front of the car, -1 at its rear. The windscreen is an
// opening the driver looks out through; its tinted glass is a pane facing out only, so it
// shows from outside and is clear from the seat.
void CabEnd(PartMesh& m, float z, float outward, Color livery) {
    const Color face = Color::Hex(0xd0d3d8);
    const float inside = z - outward * 0.12f;
    const float yaw = outward > 0 ? 180.0f : 0.0f;
    // The glass's lower edge is low enough that from the seat the wall below it stays
    // behind the cab's dashboard.
    const float gx = 1.05f, gy0 = 2.0f, gy1 = 3.3f;
    m.Span({-half, floor_y - 0.55f, z}, {half, gy0, inside}, face);
    m.Span({-half, gy1, z}, {half, roof_y, inside}, face);
    for (float sx : {-1.0f, 1.0f}) m.Span({sx * half, gy0, z}, {sx * gx, gy1, inside}, face);
    const float skin = z + outward * 0.01f;
    m.Pane({0, (gy0 + gy1) * 0.5f, skin}, {2 * gx, gy1 - gy0}, yaw, windscreen);
    // A pale streak across the glass, where the tunnel's lights catch it.
    m.Pane({0.35f, gy0 + 0.75f, skin + outward * 0.002f}, {0.9f, 0.12f}, yaw, windscreen_glint);
    // The rubber frame round the glass, standing proud of the face.
    const float f = 0.07f, out = z + outward * 0.035f;
    m.Span({-gx - f, gy0 - f, z}, {gx + f, gy0, out}, dark);
    m.Span({-gx - f, gy1, z}, {gx + f, gy1 + f, out}, dark);
    for (float sx : {-1.0f, 1.0f}) m.Span({sx * gx, gy0, z}, {sx * (gx + f), gy1, out}, dark);
    // The mask in the livery colour from the frame down to the buffer beam, with a pale
    // band across it, and the lamp housings.
    m.Span({-half, floor_y - 0.45f, skin}, {half, gy0 - f, z + outward * 0.02f}, livery);
    m.Span({-half, 1.36f, z + outward * 0.02f}, {half, 1.44f, z + outward * 0.03f}, face);
    for (float x : {-0.95f, 0.95f})
        m.Span({x - 0.22f, 1.57f, z}, {x + 0.22f, 1.83f, z + outward * 0.03f}, dark);
    // The destination sign's black box over the glass (its lit line is in AppendLit).
    m.Span({-0.7f, 3.33f, z}, {0.7f, 3.5f, z + outward * 0.02f}, sign_face);
    // The buffer beam and the head of the coupler under it (inside the gap to the next car).
    m.Span({-half + 0.05f, floor_y - 0.6f, z}, {half - 0.05f, floor_y - 0.42f, z + outward * 0.1f},
           dark);
    m.Span({-0.16f, 0.72f, z}, {0.16f, 0.95f, z + outward * 0.1f}, steel);
    m.Span({-0.24f, 0.68f, z + outward * 0.1f}, {0.24f, 0.99f, z + outward * 0.16f}, dark);
}

// The roof from `front` to `back`: a flat middle with a bevel down to each side wall, seams
// along it, and the housings of the air conditioning with their fans near each end.
void Roof(PartMesh& m, float front, float back, Color body) {
    const Color bevel(body.r * 0.86f, body.g * 0.86f, body.b * 0.86f, 1.0f);
    const float flat = half - roof_bevel;
    const float length = front - back;
    const float mid = (front + back) * 0.5f;
    m.Span({-flat, roof_y - 0.15f, front}, {flat, roof_y, back}, body);
    for (float sx : {1.0f, -1.0f}) {
        // From the top of the wall (roof_y - 0.15 at the side) up to the flat's edge.
        const float run = roof_bevel, rise = 0.15f;
        const float width = std::sqrt(run * run + rise * rise);
        const float tilt = std::atan2(rise, run) * eng::Mathf::Rad2Deg;
        m.Box({sx * (half - run * 0.5f), roof_y - rise * 0.5f - 0.02f, mid}, {width, 0.05f, length},
              eng::Quaternion::Euler(0, 0, sx * tilt), bevel);
        m.Span({sx * 0.75f, roof_y, front - 0.3f}, {sx * 0.78f, roof_y + 0.01f, back + 0.3f}, dark);
    }
    const Color housing = Color::Hex(0x8f9399);
    const Color grille = Color::Hex(0x3a3d42);
    const eng::Quaternion upright = eng::Quaternion::identity();
    for (auto [a, b] :
         {std::pair{front - 3.0f, front - 6.0f}, std::pair{back + 6.0f, back + 3.0f}}) {
        m.Span({-0.8f, roof_y, a}, {0.8f, roof_y + 0.25f, b}, housing);
        // The fans at its ends, and the ribs of the grille between them.
        for (float z : {a - 0.75f, b + 0.75f})
            m.Cylinder({0, roof_y + 0.26f, z}, upright, 0.42f, 0.02f, grille, 16);
        for (float z = b + 1.3f; z < a - 1.3f; z += 0.2f)
            m.Span({-0.65f, roof_y + 0.25f, z}, {0.65f, roof_y + 0.265f, z + 0.07f}, grille);
    }
}

void PlainEnd(PartMesh& m, float z, float outward) {
    m.Span({-half, floor_y, z}, {half, roof_y, z - outward * wall}, inner);
    // The gangway to the next car.
    m.Span({-0.55f, floor_y, z + outward * 0.005f}, {0.55f, floor_y + 1.95f, z + outward * 0.25f},
           dark);
}

}  // namespace

void CarBodyMesh::Append(PartMesh& m, const Style& style, float z0) {
    const float front = z0 - G::end_gap;
    const float back = z0 - G::end_gap - G::body_length;

    m.Span({-half + 0.1f, 0.82f, front}, {half - 0.1f, floor_y, back}, dark);  // underframe
    Bogie(m, z0 - 3.6f);
    Bogie(m, z0 - G::coupling_pitch + 3.6f);
    m.Span({-half, floor_y - 0.05f, front}, {half, floor_y, back}, Color::Hex(0x6c6f73));
    Roof(m, front, back, style.body);

    const std::vector<Opening> openings = Openings(style, z0);
    for (float sx : {1.0f, -1.0f}) {
        const float outer = sx * half;
        const float inner_x = sx * (half - wall);
        for (auto [a, b] : Panels(openings, front, back)) {
            m.Span({inner_x, floor_y, a}, {outer, roof_y - 0.15f, b}, style.body);
            m.Span({outer, 1.55f, a}, {outer + sx * 0.008f, 1.7f, b}, style.livery);
            if (a - b > 1.2f)
                m.Span({outer, 2.05f, a - 0.3f}, {outer + sx * 0.01f, 2.95f, b + 0.3f}, glass);
            // Seats along the wall inside.
            if (a - b > 1.5f)
                m.Span({sx * 0.9f, floor_y, a - 0.2f}, {inner_x, floor_y + 0.45f, b + 0.2f}, seat);
        }
        for (const Opening& o : openings) {
            m.Span({inner_x, o.top, o.front}, {outer, roof_y - 0.15f, o.back}, style.body);
            if (style.leaves_in_mesh) {
                m.Span({outer - sx * 0.02f, floor_y, o.front}, {outer + sx * 0.02f, o.top, o.back},
                       Color::Hex(0xa9adb3));
                m.Span({outer + sx * 0.02f, o.top - 0.9f, (o.front + o.back) * 0.5f + 0.55f},
                       {outer + sx * 0.03f, o.top - 0.15f, (o.front + o.back) * 0.5f - 0.55f},
                       glass);
            }
        }
    }

    // Ceiling panel inside, visible through open doors.
    m.Span({-half + wall, roof_y - 0.2f, front}, {half - wall, roof_y - 0.15f, back},
           Color::Hex(0xeeeeea));
    if (style.front_cab)
        CabEnd(m, front, 1.0f, style.livery);
    else
        PlainEnd(m, front, 1.0f);
    if (style.rear_cab)
        CabEnd(m, back, -1.0f, style.livery);
    else
        PlainEnd(m, back, -1.0f);
}

void CarBodyMesh::AppendLit(PartMesh& m, const Style& style, float z0) {
    const float front = z0 - G::end_gap;
    const float back = z0 - G::end_gap - G::body_length;
    // The strip of lamps along the ceiling, seen through the windows and the open doors.
    m.Span({-0.18f, roof_y - 0.23f, front - 0.4f}, {0.18f, roof_y - 0.2f, back + 0.4f}, lamp_strip);
    // The windows glow with the light inside, a touch outside the dark glass of the body; the
    // inside of the walls between the doors and the floor are lit too.
    const std::vector<std::pair<float, float>> panels = Panels(Openings(style, z0), front, back);
    for (float sx : {1.0f, -1.0f})
        for (auto [a, b] : panels) {
            if (a - b > 1.2f)
                m.Span({sx * (half + 0.011f), 2.05f, a - 0.3f},
                       {sx * (half + 0.013f), 2.95f, b + 0.3f}, lit_window);
            m.Span({sx * (half - wall - 0.01f), floor_y, a}, {sx * (half - wall), roof_y - 0.2f, b},
                   lit_lining);
        }
    m.Span({-half + wall, floor_y, front}, {half - wall, floor_y + 0.01f, back}, lit_floor);
    // The lit line of the destination sign over the windscreen of a cab end.
    auto sign = [&](float z, float outward) {
        const float out = z + outward * 0.02f;
        m.Span({-0.55f, 3.38f, out}, {0.55f, 3.45f, out + outward * 0.01f}, sign_text);
    };
    if (style.front_cab) sign(front, 1.0f);
    if (style.rear_cab) sign(back, -1.0f);
}

std::shared_ptr<eng::Mesh> CarBodyMesh::BuildLit(const Style& style) {
    PartMesh m("car_lit");
    AppendLit(m, style, 0.0f);
    return m.mesh();
}

std::shared_ptr<eng::Mesh> CarBodyMesh::Build(const Style& style) {
    PartMesh m("car_body");
    Append(m, style, 0.0f);
    return m.mesh();
}

std::shared_ptr<eng::Mesh> CarBodyMesh::LampPair(float z, float outward) {
    PartMesh m("lamps");
    for (float x : {-0.95f, 0.95f})
        m.Box({x, 1.7f, z + outward * 0.03f}, {0.32f, 0.2f, 0.04f}, Color::white());
    return m.mesh();
}

std::shared_ptr<eng::Mesh> CarBodyMesh::Leaf(bool left, float width, float height, Color color) {
    const float s = left ? 1.0f : -1.0f;
    PartMesh m(left ? "door_leaf_left" : "door_leaf_right");
    m.Box({s * width * 0.5f, height * 0.5f, 0}, {width, height, 0.05f}, color);
    if (width > 0.5f)
        m.Box({s * width * 0.5f, height * 0.66f, -0.03f}, {width - 0.2f, height * 0.4f, 0.01f},
              glass);
    return m.mesh();
}

}  // namespace metro::content
