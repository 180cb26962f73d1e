// What makes a station look like one: tiled walls, a lit hall, name boards drawn once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/track/StationNameBoard.h"
#include "content/track/StationTiles.h"
#include "content/track/TrackMesh.h"
#include "content/track/TrackTemplates.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/Station.h"

using namespace metro::content;
using eng::Vector2;
using eng::Vector3;

namespace {

const eng::Mesh& MeshOf(const eng::GameObject& go) {
    return *go.GetComponent<eng::MeshFilter>()->sharedMesh();
}

}  // namespace

// A tiled face takes its texture coordinates from the plane it faces most, at the tile's
// scale, so that tiles keep their size and orientation on every wall and run on across
// neighbouring faces.
TEST(StationLook, TiledFacesMapOntoThePlaneTheyFace) {
    struct Case {
        const char* face;
        Vector3 a, b, c, d, facing;
        Vector2 (*expected)(Vector3);
    } cases[] = {
        {"side wall (faces X): along the wall and up",
         {9, 0, 10},
         {9, 0, 12},
         {9, 3, 12},
         {9, 3, 10},
         {-1, 0, 0},
         [](Vector3 v) { return Vector2(v.z, v.y); }},
        {"end wall (faces Z): across and up",
         {-2, 0, 200},
         {2, 0, 200},
         {2, 3, 200},
         {-2, 3, 200},
         {0, 0, -1},
         [](Vector3 v) { return Vector2(v.x, v.y); }},
        {"ceiling (faces down): across and along",
         {-2, 7, 0},
         {2, 7, 0},
         {2, 7, 5},
         {-2, 7, 5},
         {0, -1, 0},
         [](Vector3 v) { return Vector2(v.x, v.z); }},
        {"a vault panel leaning 30 degrees off the wall still counts as wall",
         {8, 5, 0},
         {8, 5, 4},
         {7, 6.7f, 4},
         {7, 6.7f, 0},
         {-0.87f, -0.5f, 0},
         [](Vector3 v) { return Vector2(v.z, v.y); }},
    };
    const float tile = 0.4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        TrackMesh m;
        m.SetTiling(tile);
        m.Quad(c.a, c.b, c.c, c.d, eng::Color::white(), c.facing);
        auto mesh = m.Build("face");
        ASSERT_EQ(mesh->uv().size(), mesh->vertexCount());
        ASSERT_EQ(mesh->vertexCount(), 4u) << "the two triangles share their corners";
        ASSERT_EQ(mesh->triangleCount(), 2u);
        for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
            Vector2 want = c.expected(mesh->vertices()[i]) / tile;
            EXPECT_NEAR(mesh->uv()[i].x, want.x, 1e-4f);
            EXPECT_NEAR(mesh->uv()[i].y, want.y, 1e-4f);
        }
    }
    // A mesh never tiled is for an untextured material and carries no texture coordinates;
    // in a tiled one, faces laid before the tiling span the picture once.
    TrackMesh plain;
    plain.Quad({0, 0, 0}, {0, 0, 50}, {0, 3, 50}, {0, 3, 0}, eng::Color::white(), {1, 0, 0});
    EXPECT_TRUE(plain.Build("plain")->uv().empty());
    plain.SetTiling(tile);
    plain.Quad({0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, eng::Color::white(), {0, 0, -1});
    const auto mixed = plain.Build("mixed");
    ASSERT_EQ(mixed->uv().size(), 8u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::max(mixed->uv()[i].x, mixed->uv()[i].y), 1.0f);
    EXPECT_NEAR(mixed->uv()[6].x, 3.0f / tile, 1e-4f) << "the tiled face repeats";
}

TEST(StationLook, TileTextureHasBrightTilesInGreyGroutInTheirRows) {
    auto t = StationTiles::Texture();
    ASSERT_EQ(t->width(), StationTiles::kPixels);
    ASSERT_EQ(t->height(), StationTiles::kPixels);
    EXPECT_EQ(t, StationTiles::Texture());  // one picture, shared
    auto luma = [&](int x, int y) {
        const std::uint8_t* p = &t->pixels()[std::size_t((y * t->width() + x) * 4)];
        return (int(p[0]) + p[1] + p[2]) / 3;
    };
    const int w = StationTiles::kPixels / StationTiles::kAcross;
    const int h = StationTiles::kPixels / StationTiles::kUp;
    // Every tile's middle is bright; a grout line runs along each tile's right and bottom,
    // the full width and height of the picture, so the repeats join seamlessly.
    for (int ty = 0; ty < StationTiles::kUp; ++ty)
        for (int tx = 0; tx < StationTiles::kAcross; ++tx) {
            EXPECT_GT(luma(tx * w + w / 2, ty * h + h / 2), 220);
            EXPECT_LT(luma(tx * w + w - 1, ty * h + h / 2), 190);
            EXPECT_LT(luma(tx * w + w / 2, ty * h + h - 1), 190);
        }
    // Tiles are twice as wide as they are high.
    EXPECT_NEAR(StationTiles::repeat / StationTiles::kAcross,
                2 * StationTiles::repeat / StationTiles::kUp, 1e-6f);
}

TEST(StationLook, HallsAreTiledAndLitTunnelsAreNot) {
    eng::Runtime runtime;
    TrackTemplates templates = TrackTemplates::Build();
    for (const auto& p : templates.pieces) {
        SCOPED_TRACE(p.name);
        eng::Transform& source = p.node->source->transform();
        const eng::Transform* tiles = source.Find("Tiles");
        const eng::Transform* structure = source.Find("Structure");
        ASSERT_NE(structure, nullptr);
        const auto& hall = *structure->gameObject().GetComponent<eng::MeshRenderer>();
        const bool station = p.node->type == metro::NodeType::Station;
        ASSERT_EQ(tiles != nullptr, station);
        // The lamps of a hall make its surfaces brighter than the tunnels' fill light does:
        // what a surface gives back of the light plus the glow of its own.
        const auto brightness = [](const eng::Material& m) {
            return m.color().r + m.emissionColor().r;
        };
        EXPECT_EQ(brightness(*hall.sharedMaterial()) > 1.05f, station);
        if (!station) continue;
        const auto& tiled = *tiles->gameObject().GetComponent<eng::MeshRenderer>();
        EXPECT_EQ(tiled.sharedMaterial()->mainTexture(), StationTiles::Texture());
        EXPECT_GT(brightness(*tiled.sharedMaterial()), 1.05f);
        EXPECT_GT(tiled.sharedMaterial()->emissionColor().r, 0.1f);  // the white walls glow
        // The walls run the hall's length: hundreds of repeats, not one stretched tile.
        const eng::Mesh& m = MeshOf(tiles->gameObject());
        float lo = 1e9f, hi = -1e9f;
        for (Vector2 uv : m.uv()) {
            lo = std::min(lo, uv.x);
            hi = std::max(hi, uv.x);
        }
        EXPECT_GT(hi - lo, 150.0f / StationTiles::repeat);
        // The tiles stop at the walls' feet: the floor under the tracks is not tiled.
        for (std::size_t i = 0; i < m.vertexCount(); ++i) {
            if (m.normals()[i].y > 0.99f) {
                EXPECT_GT(m.vertices()[i].y, 1.0f);
            }
        }
    }
}

TEST(StationLook, NameBoardRedrawsOnlyWhenItsStationIsRenamed) {
    eng::Runtime runtime;
    eng::GameObject& go = eng::GameObject::Create("Station");
    metro::Station& st = go.AddComponent<metro::Station>();
    st.name = "Gare de l'Est";
    StationNameBoard& board =
        eng::GameObject::Create("Board", &go.transform()).AddComponent<StationNameBoard>();
    runtime.Step();
    auto first = board.GetComponent<eng::MeshFilter>()->sharedMesh();
    ASSERT_TRUE(first);
    EXPECT_EQ(board.shown(), "GARE DE L'EST");
    struct Step {
        const char* name;
        bool redrawn;
        const char* shown;
    } steps[] = {
        {"Gare de l'Est", false, "GARE DE L'EST"},
        {"Gare de l'Est", false, "GARE DE L'EST"},
        {"Château d'Eau", true, "CHÂTEAU D'EAU"},
        {"", true, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        st.name = s.name;
        auto before = board.GetComponent<eng::MeshFilter>()->sharedMesh();
        board.Refresh();
        auto after = board.GetComponent<eng::MeshFilter>()->sharedMesh();
        EXPECT_EQ(after != before, s.redrawn);
        EXPECT_EQ(board.shown(), s.shown);
    }
}

// The view during a stop: from above the platform, inside the hall, the stopped train's
// head and the cars behind it in the middle of the picture.
TEST(StationLook, StationCamerasLookAlongTheStoppedTrainFromThePlatform) {
    eng::Runtime runtime;
    TrackTemplates templates = TrackTemplates::Build();
    for (const auto& node : templates.stations) {
        const metro::Station& st = *node->GetComponent<metro::Station>();
        for (bool direct : {true, false}) {
            SCOPED_TRACE(node->gameObject().name() + (direct ? " direct" : " revers"));
            const eng::Transform& cam = *st.GetCameraSpot(direct);
            const Vector3 at = cam.localPosition();
            const Vector3 sign = st.GetStopSign(direct)->transform().localPosition();
            // Over the platform on the doors' side of this direction's track, below the vault.
            const bool platform_plus_x = direct == st.platform_at_right;
            EXPECT_EQ(at.x > sign.x, platform_plus_x);
            EXPECT_GT(std::fabs(at.x - sign.x), 2.0f);
            EXPECT_GT(at.y, 2.5f);
            EXPECT_LT(at.y, 4.5f);
            // It stands beside the head car, looking back along the train: the first car's
            // front door 23 m behind the sign and the third car's doors 45 m behind it are in
            // view, inside a 60-degree picture (StationSpotsTest frames every door).
            const Vector3 back = direct ? Vector3(0, 0, -1) : Vector3(0, 0, 1);
            const float behind = Vector3::Dot(at - sign, back);
            EXPECT_GT(behind, 5.0f);
            EXPECT_LT(behind, 20.0f);
            for (Vector3 target :
                 {sign + back * 23 + Vector3(0, 1.5f, 0), sign + back * 45 + Vector3(0, 1.5f, 0)}) {
                const Vector3 to = (target - at).normalized();
                const float angle =
                    std::acos(std::clamp(Vector3::Dot(to, cam.localRotation() * Vector3(0, 0, 1)),
                                         -1.0f, 1.0f)) *
                    57.2958f;
                EXPECT_LT(angle, 40.0f);
            }
        }
    }
}

// The stop zone is painted on the platform's edge beside the sign, as long as the stop
// tolerance either way, on the side the doors open.
TEST(StationLook, StopZoneIsMarkedOnThePlatformEdge) {
    eng::Runtime runtime;
    TrackTemplates templates = TrackTemplates::Build();
    for (const auto& node : templates.stations) {
        const metro::Station& st = *node->GetComponent<metro::Station>();
        for (bool direct : {true, false}) {
            SCOPED_TRACE(node->gameObject().name() + (direct ? " direct" : " revers"));
            const eng::Transform& sign = st.GetStopSign(direct)->transform();
            const eng::Transform* zone = sign.Find("StopZone");
            ASSERT_NE(zone, nullptr);
            const eng::Mesh& mesh =
                *zone->gameObject().GetComponent<eng::MeshFilter>()->sharedMesh();
            float lo = 1e9f, hi = -1e9f;
            bool platform_side = true;
            const eng::Transform* board = sign.Find("Board");
            for (Vector3 v : mesh.vertices()) {
                const Vector3 w = zone->TransformPoint(v);
                const Vector3 along = sign.InverseTransformPoint(w);
                lo = std::min(lo, along.z);
                hi = std::max(hi, along.z);
                // On the board's side of the track.
                if ((along.x > 0) != (board->localPosition().x > 0)) platform_side = false;
            }
            EXPECT_NEAR(lo, -st.stop_distance_offset, 0.01f);
            EXPECT_NEAR(hi, st.stop_distance_offset, 0.01f);
            EXPECT_TRUE(platform_side);
        }
    }
}
