#include "content/track/TrackTemplates.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "content/stations/PassengerModels.h"
#include "content/track/NameBoardPainter.h"
#include "content/track/PixelFont.h"
#include "content/track/StationNameBoard.h"
#include "content/track/StationTiles.h"
#include "content/track/StopBoard.h"
#include "content/track/TrackDimensions.h"
#include "content/track/TrackMesh.h"
#include "content/track/TrackPath.h"
#include "content/train/PartMesh.h"
#include "content/train/TrainGeometry.h"
#include "engine/core/Mathf.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "stations/PassangerSpot.h"
#include "stations/Passenger.h"
#include "stations/Station.h"

namespace metro::content {

namespace {

using D = TrackDimensions;
using eng::Color;
using eng::GameObject;
using eng::Matrix4x4;
using eng::Quaternion;
using eng::Transform;
using eng::Vector2;
using eng::Vector3;
using Profile = TrackMesh::Profile;

const Color kBallast = Color::Hex(0x4e4a45);
const Color kSleeper = Color::Hex(0x5a4634);
const Color kRail = Color::Hex(0x8c8d92);
const Color kConcrete = Color::Hex(0x6c6b66);
const Color kFloor = Color::Hex(0x3d3c39);
const Color kCable = Color::Hex(0x232323);
const Color kTile = Color::Hex(0xe6e3da);
const Color kTileBand = Color::Hex(0x2f5d8a);
const Color kEndWall = Color::Hex(0xa29d92);
const Color kVault = Color::Hex(0xe9e6dc);
const Color kPlatform = Color::Hex(0x8a847a);
const Color kPlatformEdge = Color::Hex(0xe0c33a);
const Color kBench = Color::Hex(0x9a3b2a);
const Color kLamp = Color::Hex(0xfff4d8);
const Color kSignRed = Color::Hex(0xc8201e);
const Color kPortal = Color::Hex(0x6a6862);
const Color kPortalReveal = Color::Hex(0x4a4946);
const Color kBuffer = Color::Hex(0xd02a20);
const Color kBufferStripe = Color::Hex(0xf2f2f2);

constexpr float kTrackFloor = -0.45f;  // the tunnel and hall floors, below the ballast
// How the lamps light a station hall: its surfaces glow with light of their own, and give
// back less of the train's headlights than a tunnel's walls, so that the headlights, which add
// to the glow, do not burn the walls white.
constexpr float kHallLight = 0.8f;
const Color kHallGlow(0.5f, 0.5f, 0.47f, 1.0f);

// The shared materials of the pieces; vertex colours carry the colours.
struct Kit {
    std::shared_ptr<eng::Material> track = std::make_shared<eng::Material>("track");
    std::shared_ptr<eng::Material> structure = std::make_shared<eng::Material>("tunnel");
    std::shared_ptr<eng::Material> lamp = std::make_shared<eng::Material>("lamp");
    std::shared_ptr<eng::Material> sign = std::make_shared<eng::Material>("sign");
    // The station halls. Their rows of lamps light them far brighter than the tunnels'
    // dim fill light does; rather than a light per lamp (a cost on every pixel), the hall's
    // surfaces take that light back as a brighter material. The walls are tiled.
    std::shared_ptr<eng::Material> hall = std::make_shared<eng::Material>("hall");
    std::shared_ptr<eng::Material> tiles = std::make_shared<eng::Material>("tiles");
    // The platforms look like the rest of the hall, but stand in front of its floor and walls.
    std::shared_ptr<eng::Material> platform = std::make_shared<eng::Material>("platform");
    // What hangs on a tunnel's walls, in the tunnel's look, drawn before the walls it hides.
    std::shared_ptr<eng::Material> wall_fittings =
        std::make_shared<eng::Material>("tunnel_fittings");
    std::vector<eng::Ref<GameObject>> figures;
    std::shared_ptr<eng::AnimatorController> walk;
    Kit() {
        lamp->SetEmissionColor(Color(0.85f, 0.8f, 0.65f));
        sign->SetEmissionColor(Color(0.3f, 0.3f, 0.3f));
        const Color lit(kHallLight, kHallLight, kHallLight, 1.0f);
        hall->SetColor(lit);
        hall->SetEmissionColor(kHallGlow * 0.55f);
        tiles->SetColor(lit);
        tiles->SetEmissionColor(kHallGlow);
        tiles->SetMainTexture(StationTiles::Texture());
        platform->SetColor(lit);
        platform->SetEmissionColor(hall->emissionColor());
        // The shells of tunnels and halls are behind everything in them: drawn last, they are
        // not shaded where the track, the trains and the platforms stand in front of them.
        for (const auto& m : {structure, hall, tiles})
            m->SetRenderQueue(eng::Material::kEnclosureQueue);
    }
};

// The meshes of one template: shared assets of every copy of it.
struct Meshes {
    std::shared_ptr<eng::Mesh> track, collider, shell, lamps, fittings;
    std::shared_ptr<eng::Mesh> tiles;                // a station's tiled walls
    std::shared_ptr<eng::Mesh> platforms = nullptr;  // a station's platforms
    std::shared_ptr<eng::Mesh> on_walls = nullptr;   // a tunnel's cables and lamp cases
    bool hall = false;                               // the shell is a lit station hall
};

// Each mesh handed out keeps its whole set alive, so a set lives exactly as long as some
// copy of its template does: built for the first ride that needs it, shared with every
// ride that overlaps it, and freed (with its GPU copy) once the last one is gone.
Meshes Shared(const std::shared_ptr<Meshes>& set) {
    auto share = [&](const std::shared_ptr<eng::Mesh>& m) {
        return m ? std::shared_ptr<eng::Mesh>(set, m.get()) : nullptr;
    };
    return {share(set->track),     share(set->collider), share(set->shell),
            share(set->lamps),     share(set->fittings), share(set->tiles),
            share(set->platforms), share(set->on_walls), set->hall};
}

Meshes Cached(const std::string& name, const std::function<Meshes()>& build) {
    static std::map<std::string, std::weak_ptr<Meshes>> cache;
    std::shared_ptr<Meshes> set = cache[name].lock();
    if (!set) {
        set = std::make_shared<Meshes>(build());
        // Only the collider is read back (the rail walk, the probes); the rest is scenery.
        for (const auto& m : {set->track, set->shell, set->lamps, set->fittings, set->tiles,
                              set->platforms, set->on_walls})
            if (m) m->SetReadable(false);
        cache[name] = set;
    }
    return Shared(set);
}

// ---- track bed -------------------------------------------------------------------------

Profile RailProfile(float side) {
    float inner = side * D::gauge * 0.5f, outer = side * (D::gauge * 0.5f + D::rail_width);
    return {{inner, D::rail_foot},
            {inner, D::rail_top},
            {outer, D::rail_top},
            {outer, D::rail_foot},
            {inner, D::rail_foot}};
}

// The collider: the running plane between and beside the rails, and of the rails what a
// probe can meet, their inner faces (which the rail walk finds) and their tops.
void ColliderTrack(TrackMesh& m, const TrackPath& path, float arcStep) {
    std::vector<PathPoint> points = path.Sample(arcStep, 1000.0f);
    m.Sweep({{-D::bed_half_width, 0}, {D::bed_half_width, 0}}, points, kBallast, {0, 1}, true);
    for (float side : {1.0f, -1.0f}) {
        Profile rail = RailProfile(side);
        Profile faces(rail.begin(), rail.begin() + 3);  // inner face, then the top
        Vector2 c(side * (D::gauge * 0.5f + D::rail_width * 0.5f), 0);
        m.Sweep(faces, points, kRail, c, false);
    }
}

// What shows: ballast, sleepers and the rails.
void VisualTrack(TrackMesh& m, const TrackPath& path, float arcStep) {
    std::vector<PathPoint> points = path.Sample(arcStep, 1000.0f);
    m.Sweep({{-2.0f, kTrackFloor}, {-1.5f, -0.2f}, {1.5f, -0.2f}, {2.0f, kTrackFloor}}, points,
            kBallast, {0, -1}, false);
    for (float s = 0.6f; s < path.Length() - 0.3f; s += 1.2f) {
        PathPoint at = path.At(s);
        Matrix4x4 t = Matrix4x4::TRS(at.position + Vector3(0, -0.185f, 0),
                                     Quaternion::Euler(0, at.heading, 0), Vector3::one());
        m.Box(t, {2.5f, 0.07f, 0.24f}, kSleeper);
    }
    for (float side : {1.0f, -1.0f}) {
        Vector2 c(side * (D::gauge * 0.5f + D::rail_width * 0.5f), 0);
        m.Sweep(RailProfile(side), points, kRail, c, false);
    }
}

// ---- tunnels and halls -----------------------------------------------------------------

// A vault over walls: from the right wall's foot up, over the top, down to the left wall's
// foot and back across the floor.
Profile Vault(float half_width, float wall_height, float rise, int segments = 12) {
    Profile p{{half_width, kTrackFloor}, {half_width, wall_height}};
    for (int i = 1; i < segments; ++i) {
        float t = eng::Mathf::PI * float(i) / float(segments);
        p.push_back({half_width * std::cos(t), wall_height + rise * std::sin(t)});
    }
    p.push_back({-half_width, wall_height});
    p.push_back({-half_width, kTrackFloor});
    p.push_back({half_width, kTrackFloor});
    return p;
}

constexpr float kTunnelHalf = 4.6f, kTunnelWall = 2.6f, kTunnelRise = 3.0f;

float VaultTop(float x, float half_width, float wall_height, float rise) {
    float u = std::min(1.0f, std::fabs(x) / half_width);
    return wall_height + rise * std::sqrt(1.0f - u * u);
}

// The wall across a hall's end at `at`, with the tunnel's opening in it: the blocks beside
// the opening and the fill above the tunnel's vault, up to the hall's ceiling `top(x)`.
void EndWall(TrackMesh& m, const PathPoint& at, float half_width,
             const std::function<float(float)>& top, Vector3 facing, Color color) {
    auto place = [&](float x, float y) { return TrackMesh::Place(at, {x, y}); };
    for (float side : {1.0f, -1.0f}) {
        int n = std::max(1, int(std::ceil((half_width - kTunnelHalf) / 1.0f)));
        for (int k = 0; k < n; ++k) {
            float x0 = side * (kTunnelHalf + (half_width - kTunnelHalf) * float(k) / float(n));
            float x1 = side * (kTunnelHalf + (half_width - kTunnelHalf) * float(k + 1) / float(n));
            m.Quad(place(x0, kTrackFloor), place(x1, kTrackFloor), place(x1, top(x1)),
                   place(x0, top(x0)), color, facing);
        }
    }
    Profile arch = Vault(kTunnelHalf, kTunnelWall, kTunnelRise);
    for (std::size_t j = 1; j + 3 < arch.size(); ++j) {
        Vector2 a = arch[j], b = arch[j + 1];
        if (std::fabs(a.x - b.x) < 1e-4f) continue;
        m.Quad(place(a.x, a.y), place(b.x, b.y), place(b.x, top(b.x)), place(a.x, top(a.x)), color,
               facing);
    }
}

// The portal round a tunnel's mouth in a hall's end wall: a frame of dark concrete standing
// out from the wall, following the tunnel's vault, with its inner face (the reveal) running
// back into the wall, so that the mouth reads as an opening with depth rather than a hole
// cut in a flat white wall.
void PortalFrame(TrackMesh& m, const PathPoint& at, Vector3 facing) {
    constexpr float kFrame = 0.55f, kStandOut = 0.25f;
    const Vector3 out = facing.normalized() * kStandOut;
    auto place = [&](Vector2 p) { return TrackMesh::Place(at, p); };
    const Profile inner = Vault(kTunnelHalf, kTunnelWall, kTunnelRise);
    const Profile outer = Vault(kTunnelHalf + kFrame, kTunnelWall, kTunnelRise + kFrame);
    // inner/outer run: right foot, right wall top, the arch, left wall top, left foot, ...
    for (std::size_t j = 0; j + 2 < inner.size(); ++j) {  // not the floor
        Vector3 a = place(inner[j]), b = place(inner[j + 1]);
        Vector3 c = place(outer[j + 1]), d = place(outer[j]);
        m.Quad(a + out, b + out, c + out, d + out, kPortal, facing);
        // The reveal faces the tunnel's centre line.
        Vector3 centre = place({0, kTunnelWall});
        m.Quad(a, b, b + out, a + out, kPortalReveal, centre - (a + b) * 0.5f);
        m.Quad(d, c, c + out, d + out, kPortal, (c + d) * 0.5f - centre);
    }
}

void TunnelShell(TrackMesh& shell, TrackMesh& on_walls, TrackMesh& lamps, const TrackPath& centre) {
    std::vector<PathPoint> points = centre.Sample(5.0f, 20.0f);
    shell.Sweep(Vault(kTunnelHalf, kTunnelWall, kTunnelRise), points, kConcrete, {0, 2.4f}, true);
    // Cable runs along both walls.
    for (float side : {1.0f, -1.0f}) {
        float x = side * (kTunnelHalf - 0.12f);
        Profile cable{{x - 0.1f, 1.7f},
                      {x - 0.1f, 1.85f},
                      {x + 0.1f, 1.85f},
                      {x + 0.1f, 1.7f},
                      {x - 0.1f, 1.7f}};
        on_walls.Sweep(cable, points, kCable, {x, 1.775f}, false);
    }
    int k = 0;
    for (float s = 12.5f; s < centre.Length(); s += 25.0f, ++k) {
        PathPoint at = centre.At(s);
        float side = (k % 2) ? -1.0f : 1.0f;
        // A fitting on the wall, below where the vault starts to curve: its dark case on
        // the wall and the lit tube in front of it, so it reads as a lamp on the wall rather
        // than a speck floating in the dark.
        Matrix4x4 t = Matrix4x4::TRS(TrackMesh::Place(at, {side * (kTunnelHalf - 0.09f), 2.25f}),
                                     Quaternion::Euler(0, at.heading, 0), Vector3::one());
        on_walls.Box(t, {0.18f, 0.3f, 1.3f}, kCable);
        lamps.Box(t * Matrix4x4::Translate({-side * 0.1f, -0.03f, 0}), {0.05f, 0.12f, 1.1f}, kLamp);
    }
}

// ---- objects ---------------------------------------------------------------------------

GameObject& Child(Transform& parent, const std::string& name, Vector3 at = {}, float yaw = 0) {
    GameObject& g = GameObject::Create(name, &parent);
    g.transform().SetLocalPosition(at);
    g.transform().SetLocalEulerAngles({0, yaw, 0});
    return g;
}

void Show(GameObject& g, const std::shared_ptr<eng::Mesh>& mesh,
          const std::shared_ptr<eng::Material>& material) {
    // A mesh made when first drawn is never empty; asking would make it now.
    if (mesh && (mesh->contentPending() || mesh->vertexCount() > 0))
        PartMesh::Attach(g, mesh, material);
}

struct Built {
    SubwayNode* node = nullptr;
    Transform* root = nullptr;
    Transform* source = nullptr;
};

// The root with its SubwayNode, the visual object with the track and its collider, the
// structure and the lamps, and the two anchors.
Built MakePiece(Transform& holder, const Kit& kit, const std::string& name, NodeType type,
                const Meshes& meshes, Vector3 exit, float exit_yaw, const std::string& log) {
    GameObject& root = GameObject::Create(name, &holder);
    GameObject& source = GameObject::Create("Object", &root.transform());
    Show(source, meshes.track, kit.track);
    source.AddComponent<eng::MeshCollider>().SetSharedMesh(meshes.collider);
    Show(Child(source.transform(), "Structure"), meshes.shell,
         meshes.hall ? kit.hall : kit.structure);
    if (meshes.tiles) Show(Child(source.transform(), "Tiles"), meshes.tiles, kit.tiles);
    if (meshes.platforms)
        Show(Child(source.transform(), "Platforms"), meshes.platforms, kit.platform);
    Show(Child(source.transform(), "Lamps"), meshes.lamps, kit.lamp);
    if (meshes.fittings) Show(Child(source.transform(), "Fittings"), meshes.fittings, kit.sign);
    if (meshes.on_walls)
        Show(Child(source.transform(), "OnWalls"), meshes.on_walls, kit.wall_fittings);
    Child(root.transform(), "EnterKey");
    Child(root.transform(), "ExitKey", exit, exit_yaw);
    auto data = std::make_shared<RailData>();
    data->log = log;
    SubwayNode& node = root.AddComponent<SubwayNode>([&](SubwayNode& n) {
        n.data = data;
        n.type = type;
        n.source = source;
    });
    return {&node, &root.transform(), &source.transform()};
}

TrackTemplates::Piece Tunnel(Transform& holder, const Kit& kit, const std::string& name,
                             const TrackPath& centre, const std::string& log) {
    TrackPath direct = centre.Offset(D::track_offset);
    TrackPath revers = centre.Offset(-D::track_offset).Reversed();
    const Meshes meshes = Cached(name, [&] {
        TrackMesh collider, shell, on_walls, lamps;
        for (const TrackPath* p : {&direct, &revers}) ColliderTrack(collider, *p, 2.0f);
        TunnelShell(shell, on_walls, lamps, centre);
        // The rails and sleepers are only seen: they are made when first drawn.
        auto track = TrackMesh::Deferred(name + " track", [direct, revers](TrackMesh& m) {
            for (const TrackPath* p : {&direct, &revers}) VisualTrack(m, *p, 2.0f);
        });
        return Meshes{std::move(track),
                      collider.Build(name + " rails"),
                      shell.Build(name + " tunnel"),
                      lamps.Build(name + " lamps"),
                      nullptr,
                      nullptr,
                      nullptr,
                      on_walls.Build(name + " on walls")};
    });
    PathPoint end = centre.End();
    Built b =
        MakePiece(holder, kit, name, NodeType::Tunnel, meshes, end.position, end.heading, log);
    return {*b.node, name, direct.Length(), revers.Length()};
}

// ---- stations --------------------------------------------------------------------------

struct StationLayout {
    bool island;
    float hall_half;  // walls at +-hall_half
    float wall_height, rise;
    float direct_x, revers_x;  // track centres along the platforms
    float direct_stop_z, revers_stop_z;
};

// A queue of `slots` passengers: 0.8 m apart from the platform edge inward.
PassangerSpot& MakeSpot(Transform& parent, const Kit& kit, const std::string& name, Vector3 at,
                        Vector3 step, int slots) {
    GameObject& go = Child(parent, name, at);
    PassangerSpot& spot = go.AddComponent<PassangerSpot>();
    spot.models = kit.figures;
    spot.anim_controller = kit.walk;
    for (int i = 0; i < slots; ++i) {
        GameObject& slot =
            Child(go.transform(), name + " slot " + std::to_string(i + 1), step * float(i));
        GameObject& marker = Child(go.transform(), name + " target " + std::to_string(i + 1));
        Passenger& p = slot.AddComponent<Passenger>([&](Passenger& pass) { pass.target = marker; });
        // Each one follows the one ahead after half a second, well before it reaches the
        // door (a walk of two metres or more).
        spot.passangers.push_back({&p, 0.5f});
    }
    return spot;
}

// The stop sign of one direction: its object stands on the track's centre line where the
// head of the train should stop (the stop check measures from there), hidden until the
// train arrives; the board stands beside the track on the platform side, facing the driver.
GameObject& MakeStopSign(Transform& root, const Kit& kit, const std::string& name, Vector3 at,
                         float yaw, float board_x) {
    GameObject& sign = Child(root, name, at, yaw);
    GameObject& b = Child(sign.transform(), "Board", {board_x, D::platform_height, 0});
    StopBoard::Attach(b);
    // The stop zone painted along the platform's edge, 3 m either side of the sign (the
    // stations' stop tolerance): a green band between white ends, shown with the sign.
    static const std::shared_ptr<eng::Mesh> zone = [] {
        TrackMesh m;
        const Vector3 up(0, 1, 0);
        auto band = [&](float x0, float x1, float z0, float z1, Color color) {
            m.Quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, color, up);
        };
        const float in = D::platform_edge + 0.05f, out = D::platform_edge + 0.4f;
        band(in, out, -3.0f, 3.0f, Color(0.15f, 0.75f, 0.3f));
        band(in, out, -3.0f, -2.8f, Color::white());
        band(in, out, 2.8f, 3.0f, Color::white());
        return m.Build("stop zone");
    }();
    // The band is laid for a platform on the +X side; the other side mirrors it.
    GameObject& z = Child(sign.transform(), "StopZone", {0, D::platform_height + 0.01f, 0},
                          board_x < 0 ? 180.0f : 0.0f);
    PartMesh::Attach(z, zone, kit.sign);
    sign.SetActive(false);
    return sign;
}

Transform& MakeCamera(Transform& root, const std::string& name, Vector3 at, Vector3 look_at) {
    Transform& t = Child(root, name, at).transform();
    t.SetLocalRotation(Quaternion::LookRotation(look_at - at));
    return t;
}

void NameBoard(Transform& root, const Kit& kit, Vector3 at, float yaw) {
    GameObject& g = Child(root, "Name board", at, yaw);
    g.AddComponent<eng::MeshRenderer>().SetSharedMaterial(kit.sign);
    g.AddComponent<StationNameBoard>();
}

Meshes StationMeshes(const std::string& name, const StationLayout& L, const TrackPath& centre,
                     const TrackPath& direct, const TrackPath& revers) {
    TrackMesh track, collider, shell, lamps, fittings, tiles, platforms;
    tiles.SetTiling(StationTiles::repeat);
    for (const TrackPath* p : {&direct, &revers}) {
        ColliderTrack(collider, *p, 1.0f);
        VisualTrack(track, *p, 1.0f);
    }
    auto top = [&](float x) { return VaultTop(x, L.hall_half, L.wall_height, L.rise); };
    std::vector<PathPoint> points = centre.Sample(20.0f, 20.0f);
    // Tiles on the walls, where they are seen close up from the platforms and the cab; the
    // vault above is plain (a tiled vault would double the halls' textured pixels, the
    // software renderer's dearest), and the floor under the tracks is bare.
    const Profile vault = Vault(L.hall_half, L.wall_height, L.rise, 16);
    const std::size_t n = vault.size();  // right wall up, the arch, left wall down, floor
    tiles.Sweep({vault[0], vault[1]}, points, kTile, {0, 3}, true);
    tiles.Sweep({vault[n - 3], vault[n - 2]}, points, kTile, {0, 3}, true);
    shell.Sweep(Profile(vault.begin() + 1, vault.end() - 2), points, kVault, {0, 3}, true);
    shell.Sweep({vault[n - 2], vault[n - 1]}, points, kFloor, {0, 3}, true);
    // A blue band of tiles along both walls.
    for (float side : {1.0f, -1.0f}) {
        float x = side * (L.hall_half - 0.02f);
        Profile band{{x, 3.6f}, {x, 3.9f}};
        shell.Sweep(band, points, kTileBand, {0, 3.75f}, true);
    }
    // The end walls take the hall's light but not the tiles' glow, so the portals stand out.
    EndWall(shell, centre.Start(), L.hall_half, top, {0, 0, 1}, kEndWall);
    EndWall(shell, centre.End(), L.hall_half, top, {0, 0, -1}, kEndWall);
    PortalFrame(shell, centre.Start(), {0, 0, 1});
    PortalFrame(shell, centre.End(), {0, 0, -1});
    // Platforms, their yellow edges (drawn before the platforms' tops, which they stand on),
    // benches.
    auto platform = [&](float x0, float x1, float z0, float z1) {
        Vector3 c((x0 + x1) * 0.5f, (kTrackFloor + D::platform_height) * 0.5f, (z0 + z1) * 0.5f);
        Vector3 size(x1 - x0, D::platform_height - kTrackFloor, z1 - z0);
        platforms.Box(Matrix4x4::Translate(c), size, kPlatform);
    };
    auto edge = [&](float x, float z0, float z1) {
        platforms.Box(Matrix4x4::Translate({x, D::platform_height + 0.004f, (z0 + z1) * 0.5f}),
                      {0.3f, 0.008f, z1 - z0}, kPlatformEdge);
    };
    if (L.island) {
        float h = D::island_half_width;
        edge(h - 0.15f, D::island_platform_from, D::island_platform_to);
        edge(-h + 0.15f, D::island_platform_from, D::island_platform_to);
        platform(-h, h, D::island_platform_from, D::island_platform_to);
        for (float z = 50.0f; z < D::island_platform_to; z += 20.0f)
            tiles.Box(Matrix4x4::Translate({0, (D::platform_height + top(0)) * 0.5f, z}),
                      {0.5f, top(0) - D::platform_height, 0.5f}, kTile);
        for (float z = 60.0f; z < D::island_platform_to; z += 40.0f)
            shell.Box(Matrix4x4::Translate({0, D::platform_height + 0.45f, z}), {0.5f, 0.08f, 3.0f},
                      kBench);
    } else {
        float e = D::track_offset + D::platform_edge;
        edge(e + 0.15f, D::side_platform_from, D::side_platform_to);
        edge(-e - 0.15f, D::side_platform_from, D::side_platform_to);
        platform(e, L.hall_half, D::side_platform_from, D::side_platform_to);
        platform(-L.hall_half, -e, D::side_platform_from, D::side_platform_to);
        for (float side : {1.0f, -1.0f})
            for (float z = 50.0f; z < D::side_platform_to; z += 30.0f)
                shell.Box(Matrix4x4::Translate(
                              {side * (L.hall_half - 0.6f), D::platform_height + 0.45f, z}),
                          {0.5f, 0.08f, 3.0f}, kBench);
    }
    // Light strips under the vault.
    for (float side : {1.0f, -1.0f}) {
        float x = side * L.hall_half * 0.5f;
        for (float z = 6.0f; z < D::station_length - 4.0f; z += 8.0f)
            lamps.Box(Matrix4x4::Translate({x, top(x) - 0.2f, z}), {0.3f, 0.08f, 5.0f}, kLamp);
    }
    // Exit signs hanging over the platforms, readable from both ends.
    std::shared_ptr<eng::Mesh> sortie = StationNameBoard::PlateMesh("SORTIE", 0.05f, 3.0f);
    std::vector<float> xs;
    if (L.island)
        xs = {0.0f};
    else
        xs = {D::track_offset + D::platform_edge + 2.5f,
              -(D::track_offset + D::platform_edge + 2.5f)};
    for (float z : {70.0f, 130.0f})
        for (float x : xs)
            for (float yaw : {0.0f, 180.0f})
                fittings.Append(*sortie, Matrix4x4::TRS({x, 3.6f, z}, Quaternion::Euler(0, yaw, 0),
                                                        Vector3::one()));
    return Meshes{track.Build(name + " track"),
                  collider.Build(name + " rails"),
                  shell.Build(name + " hall"),
                  lamps.Build(name + " lamps"),
                  fittings.Build(name + " signs"),
                  tiles.Build(name + " tiles"),
                  platforms.Build(name + " platforms"),
                  nullptr,
                  true};
}

TrackTemplates::Piece MakeStation(Transform& holder, const Kit& kit, const std::string& name,
                                  bool island) {
    const float len = D::station_length, d = D::track_offset;
    StationLayout L;
    L.island = island;
    L.hall_half = island ? 8.0f : 9.0f;
    L.wall_height = 4.8f;
    L.rise = island ? 2.6f : 3.2f;
    float spread = D::island_track_offset - d;
    float ramp = D::island_platform_from;
    L.direct_x = island ? D::island_track_offset : d;
    L.revers_x = -L.direct_x;
    float inset = island ? D::island_stop_inset : D::side_stop_inset;
    L.direct_stop_z = len - inset;
    L.revers_stop_z = inset;

    TrackPath centre(Vector3::zero(), 0);
    centre.Straight(len);
    TrackPath direct({d, 0, 0}, 0);
    TrackPath revers({-d, 0, len}, 180);
    if (island) {
        // The tracks move apart around the island and back together before the ends.
        for (TrackPath* p : {&direct, &revers})
            p->Shift(spread, ramp).Straight(len - 2 * ramp).Shift(-spread, ramp);
    } else {
        direct.Straight(len);
        revers.Straight(len);
    }
    const Meshes meshes =
        Cached(name, [&] { return StationMeshes(name, L, centre, direct, revers); });
    Built b = MakePiece(holder, kit, name, NodeType::Station, meshes, {0, 0, len}, 0, "");
    Transform& root = *b.root;

    Station& st = root.gameObject().AddComponent<Station>();
    st.platform_at_right = !island;
    // Which side of its track the platform is on, for each direction (+X or -X).
    float direct_side = island ? -1.0f : 1.0f;
    float board = 2.2f;  // stop boards stand this far from the track's centre, clear of the train
    st.direct_stop = MakeStopSign(root, kit, "DirectStop", {L.direct_x, 0, L.direct_stop_z}, 0,
                                  direct_side * board);
    st.revers_stop = MakeStopSign(root, kit, "ReversStop", {L.revers_x, 0, L.revers_stop_z}, 180,
                                  direct_side * board);
    // The platform view of a stop: high on the platform, back from its edge beside the head
    // car, looking back along the train across the platform, so that the doors of the first
    // cars stand open at an angle with their queues in front of them and the boarding
    // passengers cross the picture. The reverse direction's is the same turned half round
    // the station's middle.
    const float cam_back = island ? D::island_cam_back : D::side_cam_back;
    const Vector3 cam(L.direct_x + direct_side * (D::platform_edge + cam_back),
                      D::platform_height + D::station_cam_height,
                      L.direct_stop_z - D::station_cam_behind);
    const Vector3 look(L.direct_x + direct_side * TrainGeometry::body_width * 0.5f,
                       D::platform_height + D::station_cam_look_height,
                       L.direct_stop_z - D::station_cam_look_behind);
    const auto turned = [len](Vector3 p) { return Vector3(-p.x, p.y, len - p.z); };
    st.direct_cam_trans = MakeCamera(root, "DirectCamera", cam, look);
    st.revers_cam_trans = MakeCamera(root, "ReversCamera", turned(cam), turned(look));
    // Passengers queue opposite the doors of the train standing with its head at the stop
    // sign: one queue at every other door, so that everyone walks straight across to a door
    // wherever in the stop zone the train stands. The queues are listed first door of every
    // car, then third door of every car, so that a few passengers spread along the train.
    // Eight queues of three hold the most passengers a station gets (19).
    Transform& direct_spots = Child(root, "DirectSpots").transform();
    Transform& revers_spots = Child(root, "ReversSpots").transform();
    float first_slot = island ? D::island_half_width - 0.8f : d + D::platform_edge + 0.95f;
    Vector3 inward(island ? -0.8f : 0.8f, 0, 0);  // on the direct side, away from the track
    int n = 0;
    for (int door : {0, 2}) {
        for (int car = 1; car <= TrainGeometry::cars; ++car) {
            float dz = TrainGeometry::DoorBehindHead(car, door);
            Vector3 at_d(first_slot, D::platform_height, L.direct_stop_z - dz);
            Vector3 at_r(-first_slot, D::platform_height, L.revers_stop_z + dz);
            std::string id = std::to_string(++n);
            st.direct_spots.emplace_back(
                &MakeSpot(direct_spots, kit, "DirectSpot" + id, at_d, inward, 3));
            st.revers_spots.emplace_back(
                &MakeSpot(revers_spots, kit, "ReversSpot" + id, at_r, -inward, 3));
        }
    }
    // The station's name on the walls, facing the platforms.
    for (float z : {55.0f, 100.0f, 145.0f}) {
        NameBoard(root, kit, {L.hall_half - 0.03f, 2.6f, z}, 90);
        NameBoard(root, kit, {-L.hall_half + 0.03f, 2.6f, z}, 270);
    }
    return {*b.node, name, direct.Length(), revers.Length()};
}

// ---- the end of the line ---------------------------------------------------------------

TrackTemplates::Piece EndLoop(Transform& holder, const Kit& kit, const std::string& name) {
    // Out on the right-hand track, round a balloon loop and back on the left-hand one: the
    // train arrives on one track and leaves on the other, turned about. A swing out to the
    // right (radius r, angle b) and the big loop to the left (radius R) meet the other
    // track when R cos b = d + r (1 - cos b).
    const float d = D::track_offset, lead = 20.0f, r = 40.0f, b = 60.0f;
    const float cb = std::cos(b * eng::Mathf::Deg2Rad);
    const float R = (d + r * (1 - cb)) / cb;
    TrackPath loop({d, 0, 0}, 0);
    loop.Straight(lead).Arc(r, b).Arc(R, -(180 + 2 * b)).Arc(r, b).Straight(lead);
    // The top of the loop, where a short siding with the buffer stop leaves it straight on.
    PathPoint top = loop.At(loop.Length() * 0.5f);
    TrackPath siding(top.position, top.heading);
    siding.Straight(30.0f);
    const float half = 52.0f, depth = top.position.z + 6.0f, height = 7.0f;

    const Meshes meshes = Cached(name, [&] {
        TrackMesh collider, shell, lamps, fittings;
        ColliderTrack(collider, loop, 0.5f);
        // The rails and sleepers are only seen: they are made when first drawn.
        auto track = TrackMesh::Deferred(name + " track", [loop, siding](TrackMesh& m) {
            VisualTrack(m, loop, 0.5f);
            VisualTrack(m, siding, 1.0f);
        });
        // The hall: floor, ceiling and walls, the tunnel opening in the near wall.
        auto box = [&](Vector3 c, Vector3 s, Color col) {
            shell.Box(Matrix4x4::Translate(c), s, col);
        };
        shell.Quad({-half, kTrackFloor, 0}, {half, kTrackFloor, 0}, {half, kTrackFloor, depth},
                   {-half, kTrackFloor, depth}, kFloor, {0, 1, 0});
        shell.Quad({-half, height, 0}, {half, height, 0}, {half, height, depth},
                   {-half, height, depth}, kConcrete, {0, -1, 0});
        for (float side : {1.0f, -1.0f})
            shell.Quad({side * half, kTrackFloor, 0}, {side * half, height, 0},
                       {side * half, height, depth}, {side * half, kTrackFloor, depth}, kConcrete,
                       {-side, 0, 0});
        shell.Quad({-half, kTrackFloor, depth}, {half, kTrackFloor, depth}, {half, height, depth},
                   {-half, height, depth}, kConcrete, {0, 0, -1});
        EndWall(
            shell, PathPoint{}, half, [&](float) { return height; }, {0, 0, 1}, kConcrete);
        // Columns holding the roof, clear of the loop.
        for (float x : {-36.0f, 36.0f})
            for (float z : {30.0f, depth - 20.0f})
                box({x, (kTrackFloor + height) * 0.5f, z}, {0.8f, height - kTrackFloor, 0.8f},
                    kConcrete);
        // The buffer stop at the siding's end: a red frame with white stripes and a lamp.
        PathPoint end = siding.End();
        Matrix4x4 at =
            Matrix4x4::TRS(end.position, Quaternion::Euler(0, end.heading, 0), Vector3::one());
        fittings.Box(at * Matrix4x4::Translate({0, 0.55f, 0.4f}), {2.2f, 0.5f, 0.3f}, kBuffer);
        for (float x : {-0.6f, 0.0f, 0.6f})
            fittings.Box(at * Matrix4x4::Translate({x, 0.55f, 0.24f}), {0.18f, 0.52f, 0.05f},
                         kBufferStripe);
        for (float x : {-0.75f, 0.75f})
            fittings.Box(at * Matrix4x4::Translate({x, 0.2f, 0.9f}), {0.15f, 0.7f, 1.4f}, kBuffer);
        lamps.Box(at * Matrix4x4::Translate({0, 1.05f, 0.4f}), {0.2f, 0.2f, 0.1f}, kSignRed);
        for (float x = -40.0f; x <= 40.0f; x += 16.0f)
            for (float z = 10.0f; z < depth; z += 16.0f)
                lamps.Box(Matrix4x4::Translate({x, height - 0.1f, z}), {1.2f, 0.1f, 0.3f}, kLamp);
        return Meshes{std::move(track),
                      collider.Build(name + " rails"),
                      shell.Build(name + " hall"),
                      lamps.Build(name + " lamps"),
                      fittings.Build(name + " buffer stop"),
                      nullptr};
    });
    // One joint: the line meets the piece at its entry, and the exit anchor stands there too,
    // facing back out, so that an end piece put before a line's first piece lies before it.
    Built piece = MakePiece(holder, kit, name, NodeType::Finish, meshes, Vector3::zero(), 180, "");
    // Both arrays are the loop, walked from the right-hand track (see TrackAuthoring).
    return {*piece.node, name, loop.Length(), loop.Length()};
}

}  // namespace

TrackTemplates TrackTemplates::Build(Transform* parent) {
    TrackTemplates t;
    GameObject& holder = GameObject::Create("TrackTemplates", parent);
    holder.SetActive(false);
    t.holder = holder;
    Transform& h = holder.transform();
    Kit kit;
    kit.figures = BuildPassengerModels(&h);
    kit.walk = BuildPassengerAnimatorController();

    auto straight = [](float len) {
        TrackPath p(Vector3::zero(), 0);
        p.Straight(len);
        return p;
    };
    auto curve = [](float len, float degrees) {
        TrackPath p(Vector3::zero(), 0);
        p.Arc(len / (std::fabs(degrees) * eng::Mathf::Deg2Rad), degrees);
        return p;
    };
    const std::vector<std::string>& name = Names();
    t.pieces.push_back(Tunnel(h, kit, name[0], straight(D::short_tunnel), ""));
    t.pieces.push_back(Tunnel(h, kit, name[1], straight(D::long_tunnel), "5"));
    t.pieces.push_back(Tunnel(h, kit, name[2], curve(D::curve_tunnel, -D::curve_degrees), ""));
    t.pieces.push_back(Tunnel(h, kit, name[3], straight(D::lead_in_tunnel), ""));
    t.pieces.push_back(Tunnel(h, kit, name[4], curve(D::curve_tunnel, D::curve_degrees), ""));
    for (int i = 0; i < 5; ++i) t.tunnels.push_back(t.pieces[std::size_t(i)].node);
    t.pieces.push_back(MakeStation(h, kit, name[5], false));
    t.pieces.push_back(MakeStation(h, kit, name[6], true));
    t.stations = {t.pieces[5].node, t.pieces[6].node};
    t.pieces.push_back(EndLoop(h, kit, name[7]));
    t.finish = t.pieces.back().node;
    // Station names are drawn once the line is loaded, in the first frame.
    GameObject::Create("NameBoardPainter", parent).AddComponent<NameBoardPainter>();
    return t;
}

TemplateCounts TrackTemplates::Counts() const {
    return {int(stations.size()), int(tunnels.size())};
}

const std::vector<std::string>& TrackTemplates::Names() {
    static const std::vector<std::string> names = {
        "TunnelShort",      "TunnelLong",  "TunnelCurveLeft", "TunnelLeadIn",
        "TunnelCurveRight", "StationSide", "StationIsland",   "EndLoop"};
    return names;
}

TemplateCounts TrackTemplates::KindCounts() {
    return {2, 5};
}

std::string TrackTemplates::RailsPath(const std::string& data_dir, const std::string& name) {
    return data_dir + "/rails/" + name + ".json";
}

bool TrackTemplates::LoadRails(const std::string& data_dir, DataError& error) const {
    for (const Piece& p : pieces) {
        RailData rails;
        if (!TrackStorage::ReadRailData(RailsPath(data_dir, p.name), rails, error)) return false;
        *p.node->data = std::move(rails);
    }
    return true;
}

bool TrackTemplates::ReadRails(const std::string& data_dir,
                               std::map<std::string, RailData, std::less<>>& rails,
                               DataError& error) {
    for (const std::string& name : Names())
        if (!TrackStorage::ReadRailData(RailsPath(data_dir, name), rails[name], error))
            return false;
    return true;
}

}  // namespace metro::content
