/*
 * Tests the chain from mesh data to ray hits: Mesh and its setters, the shapes that MeshBuilder
 * makes, and Physics::Raycast against MeshCollider components in a scene. The mesh tests need no
 * runtime; the raycast tests use PhysicsFixture, which holds one and places unit boxes that share
 * a mesh. Expected distances follow from the box size, since a unit box reaches 0.5 from its
 * centre. Winding matters throughout, because the order of a triangle's corners decides which way
 * its normal points, and ExpectOutward checks that rule for whole solids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Mesh.h"
#include "engine/physics/MeshBuilder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/ExpectVector.h"

using namespace eng;
using eng::test::ExpectNear;

namespace {

// Every triangle's clockwise normal, Cross(b - a, c - a), for checking winding.
Vector3 FaceNormal(const Mesh& m, std::size_t tri) {
    // The triangle list is flat: triangle tri owns the three indices starting at 3 * tri, and each
    // index selects a vertex.
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    const Vector3 a = v[t[3 * tri]], b = v[t[3 * tri + 1]], c = v[t[3 * tri + 2]];
    return Vector3::Cross(b - a, c - a).normalized();
}
// The mean of the three corners lies on the triangle itself, which gives ExpectOutward a point to
// measure from.
Vector3 Centroid(const Mesh& m, std::size_t tri) {
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    return (v[t[3 * tri]] + v[t[3 * tri + 1]] + v[t[3 * tri + 2]]) / 3.0f;
}

// Faces wind clockwise seen from outside: the face normal leaves the solid, and the stored
// vertex normals agree with it.
void ExpectOutward(const Mesh& m, Vector3 inside) {
    // The loop below indexes the normals with vertex indices, so their number must match first. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(m.normals().size(), m.vertexCount());
    for (std::size_t i = 0; i < m.triangleCount(); ++i) {
        const Vector3 n = FaceNormal(m, i);
        // The line from the inner point to the face must run along the normal. This holds for
        // convex solids with the point inside them, so a mesh made of several parts cannot be
        // checked in one call.
        EXPECT_GT(Vector3::Dot(n, Centroid(m, i) - inside), 0.0f) << "triangle " << i;
        // For unit normals a dot product above 0.5 means less than 60 degrees apart, which leaves
        // room for smoothed normals while catching flipped ones.
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(Vector3::Dot(n, m.normals()[m.triangles()[3 * i + k]]), 0.5f)
                << "triangle " << i;
    }
}

// The runtime comes first among the members, so it exists before a test creates objects and is
// destroyed after the mesh pointer.
struct PhysicsFixture : ::testing::Test {
    Runtime runtime;
    // Spans -0.5 to 0.5 on each axis, so a box placed at z = 5 shows its near face at z = 4.5. The
    // colliders share this one mesh.
    std::shared_ptr<Mesh> unitBox = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));

    // The position is local: with a parent it is relative to that parent, without one it is the
    // world position.
    MeshCollider& MakeBox(const char* name, Vector3 position, Transform* parent = nullptr) {
        GameObject& g = GameObject::Create(name, parent);
        g.transform().SetLocalPosition(position);
        return g.AddComponent<MeshCollider>([&](MeshCollider& c) { c.SetSharedMesh(unitBox); });
    }
};

}  // namespace

TEST(Mesh, SettersKeepArraysConsistentAndRejectBadData) {
    LogCapture log;
    Mesh m("m");
    // Setting the vertices also updates the bounds, as the next two checks show without a separate
    // call.
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}}));
    ExpectNear(m.bounds().min(), {0, 0, 0});
    ExpectNear(m.bounds().max(), {1, 1, 2});
    ASSERT_TRUE(m.SetTriangles({0, 1, 2, 2, 1, 3}));
    // Kept to prove that none of the rejected calls below counts as a change.
    const auto version = m.version();

    EXPECT_FALSE(m.SetTriangles({0, 1, 4})) << "index beyond the vertices";
    EXPECT_FALSE(m.SetTriangles({0, 1})) << "not whole triangles";
    EXPECT_FALSE(m.SetNormals({{0, 0, 1}})) << "one normal for four vertices";
    EXPECT_FALSE(m.SetColors({Color::red(), Color::red()}));
    // Index 3 is still in use, so shrinking to two vertices would leave triangles pointing past
    // the end.
    EXPECT_FALSE(m.SetVertices({{0, 0, 0}, {0, 1, 0}})) << "triangles still use vertex 3";
    // One error for each of the five rejected calls above, naming the mesh.
    EXPECT_EQ(log.Count(LogLevel::Error, "Mesh 'm'"), 5);
    EXPECT_EQ(m.triangles().size(), 6u);
    EXPECT_EQ(m.vertexCount(), 4u);
    EXPECT_EQ(m.version(), version) << "rejected data leaves the mesh as it was";

    ASSERT_TRUE(m.SetUV(std::vector<Vector2>(4)));
    // The old indices go up to 3 and remain valid with five vertices, so the triangles may stay.
    // The four texture coordinates no longer match and have to go.
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}, {5, 5, 5}}));
    EXPECT_TRUE(m.uv().empty()) << "per-vertex arrays of the old count are dropped";
    ExpectNear(m.bounds().max(), {5, 5, 5});
    EXPECT_GT(m.version(), version);
}

// Only a mesh marked not readable gives its arrays up; it keeps its counts, bounds and
// version (what drawing its GPU copy needs) until its arrays are set again.
TEST(Mesh, OnlyUnreadableMeshesReleaseTheirArraysAndSettingThemRestoresTheMesh) {
    // Runs the same steps both ways; only the flag decides whether ReleaseArrays does anything.
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "not readable");
        Mesh m("m");
        ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}}));
        ASSERT_TRUE(m.SetTriangles({0, 1, 2, 2, 1, 3}));
        m.SetReadable(readable);
        const auto version = m.version();
        m.ReleaseArrays();
        EXPECT_EQ(m.arraysReleased(), !readable);
        EXPECT_EQ(m.vertices().empty(), !readable);
        // The counts must come from stored numbers here, since the arrays they describe may
        // already be empty.
        EXPECT_EQ(m.vertexCount(), 4u);
        EXPECT_EQ(m.triangleCount(), 2u);
        ExpectNear(m.bounds().max(), {1, 1, 2});
        EXPECT_EQ(m.version(), version) << "nothing to upload again";
        // Replaces everything in one call. The three empty lists are the optional per-vertex data,
        // and they are accepted although there are three vertices.
        ASSERT_TRUE(m.Assign({{0, 0, 0}, {0, 3, 0}, {3, 0, 0}}, {}, {}, {}, {0, 1, 2}));
        EXPECT_FALSE(m.arraysReleased());
        EXPECT_EQ(m.vertexCount(), 3u);
        EXPECT_EQ(m.triangleCount(), 1u);
        // The version rises with the new data, so whoever kept the old number can tell that their
        // copy is out of date.
        EXPECT_GT(m.version(), version);
    }
}

TEST(Mesh, RecalculateNormalsSmoothsSharedVerticesByArea) {
    // Two triangles sharing the edge 0-1: one in the XY plane, one in the YZ plane, the
    // second four times larger. Clockwise from the front: normals -Z and -X.
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -2}, {0, 2, 0}});
    // Index 0 is the only one used by both triangles. Vertices 2 and 3 belong to one face each and
    // keep its plain normal, which makes them the control for the blended one.
    m.SetTriangles({0, 1, 2, 0, 4, 3});
    m.RecalculateNormals();
    ExpectNear(m.normals()[2], {0, 0, -1});
    ExpectNear(m.normals()[3], {-1, 0, 0});
    // Vertex 0: weights 1 and 4 (twice the areas) -> (-4, 0, -1) normalised.
    ExpectNear(m.normals()[0], Vector3{-4, 0, -1}.normalized());
}

TEST(MeshBuilder, SolidsAreClosedOutwardAndSized) {
    const Mesh box = MeshBuilder::Box({2, 4, 6}, Color::red());
    // Each of the 6 faces has its own 4 corners, so normals stay flat at the edges; two triangles
    // per face make 12.
    EXPECT_EQ(box.vertexCount(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    ExpectNear(box.bounds().size(), {2, 4, 6});
    ExpectOutward(box, {0, 0, 0});
    EXPECT_EQ(box.colors().front(), Color::red());

    Mesh recalculated = box;
    // No vertex is shared between faces, so averaging has nothing to blend and must give back the
    // builder's own normals.
    recalculated.RecalculateNormals();
    for (std::size_t i = 0; i < box.vertexCount(); ++i)
        ExpectNear(recalculated.normals()[i], box.normals()[i]);

    const Mesh cylinder = MeshBuilder::Cylinder(0.5f, 2.0f, 12);
    ExpectNear(cylinder.bounds().size(), {1, 2, 1}, 0.01f);
    // With 12 segments the side takes 2 triangles each, 24 in all, and the two caps take 12 each,
    // another 24.
    EXPECT_EQ(cylinder.triangleCount(), 12u * 2 + 12u * 2);
    ExpectOutward(cylinder, {0, 0, 0});
    // Without caps only the side is left: 8 segments with 2 triangles each.
    EXPECT_EQ(MeshBuilder::Cylinder(1, 1, 8, false).triangleCount(), 16u);

    const Mesh quad = MeshBuilder::Quad({2, 1});
    EXPECT_EQ(quad.triangleCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) ExpectNear(FaceNormal(quad, i), Vector3::back());
    // Turned by 90 degrees about X, the quad becomes a floor facing up.
    Mesh floor;
    // Appending to an empty mesh is a way to get a transformed copy of a part.
    MeshBuilder::Append(floor, quad, Matrix4x4::Rotate(Quaternion::Euler(90, 0, 0)));
    for (std::size_t i = 0; i < 2; ++i) ExpectNear(FaceNormal(floor, i), Vector3::up());
}

TEST(MeshBuilder, AppendTransformsOffsetsAndKeepsFacesOutward) {
    Mesh combined = MeshBuilder::Box({1, 1, 1});
    const Mesh part = MeshBuilder::Box({1, 1, 1}, Color::blue());
    // Non-uniform scale with a mirror in X and a shift along X.
    const Matrix4x4 m = Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 30, 0), {-2, 1, 3});
    MeshBuilder::Append(combined, part, m);
    ASSERT_EQ(combined.vertexCount(), 48u);
    ASSERT_EQ(combined.triangleCount(), 24u);
    // The first box has 12 triangles, so its indices fill places 0 to 35 and place 36 is the first
    // of the appended part. That index is shifted by the 24 vertices already there.
    EXPECT_EQ(combined.triangles()[36], part.triangles()[0] + 24u)
        << "indices move past the first part";
    EXPECT_EQ(combined.colors()[30], Color::blue());
    // Appended vertices follow the existing ones in their own order, already transformed.
    ExpectNear(combined.vertices()[24], m.MultiplyPoint3x4(part.vertices()[0]));

    // The appended box is still outward (the mirror flipped its winding back), and its
    // normals stay perpendicular to its faces under the non-uniform scale.
    Mesh second;
    // Appended alone this time, because ExpectOutward needs a single convex solid around the given
    // point. The matrix moves the centre of the box to x = 5.
    MeshBuilder::Append(second, part, m);
    ExpectOutward(second, {5, 0, 0});

    // A part without normals or colours gets computed normals and white.
    Mesh bare;
    bare.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    bare.SetTriangles({0, 1, 2});
    MeshBuilder::Append(combined, bare);
    // 48 vertices were there before, so the bare triangle takes places 48 to 50.
    ASSERT_EQ(combined.vertexCount(), 51u);
    ExpectNear(combined.normals()[50], {0, 0, -1});
    EXPECT_EQ(combined.colors()[50], Color::white());
}

using Raycasts = PhysicsFixture;

TEST_F(Raycasts, NearestOfSeveralCollidersWhateverTheirOrder) {
    // The boxes are made in the order 15, 5, 10, so neither the first nor the last one created is
    // the nearest.
    MeshCollider& far = MakeBox("far", {0, 0, 15});
    MeshCollider& near = MakeBox("near", {0, 0, 5});
    MakeBox("middle", {0, 0, 10});
    RaycastHit hit;
    // The direction has length 2, yet the distance below is 4.5 and not 2.25: it is measured in
    // world units along the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100, hit)) << "any direction length";
    EXPECT_EQ(hit.collider, &near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    ExpectNear(hit.point, {0, 0, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});
    // The box is neither turned nor scaled, so a normal computed from the raw mesh can stand for
    // the world normal.
    EXPECT_NEAR(FaceNormal(*unitBox, std::size_t(hit.triangleIndex)).z, -1.0f, 1e-5f)
        << "the triangle index names a triangle of the near face";

    std::vector<RaycastHit> all;
    // The result is sorted from near to far, and each box counts once although the ray also leaves
    // through its back. The middle box at z = 10 is hit at 9.5.
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, all), 3);
    EXPECT_EQ(all[0].collider, &near);
    EXPECT_EQ(all[2].collider, &far);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-5f);
}

TEST_F(Raycasts, DistanceIsInWorldUnitsThroughScaledRotatedParents) {
    // The parent turns local +Z to world +X and stretches local Z by 4; the child stretches
    // its local X by 2, which ends up along world -Z.
    GameObject& parent = GameObject::Create("parent");
    // Centres the box at (0, 0, 10), since the child sits at the parent's origin.
    parent.transform().SetPosition({0, 0, 10});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({1, 1, 4});
    MeshCollider& box = MakeBox("box", {0, 0, 0}, &parent.transform());
    // Half the unit box is 0.5. Along world X the parent's scale makes it 0.5 * 4 = 2, and along
    // world Z the child's makes it 0.5 * 2 = 1, which gives the spans noted in the table.
    box.transform().SetLocalScale({2, 1, 1});

    struct Case {
        Vector3 origin, direction;
        float distance;
        Vector3 normal;
    } cases[] = {
        {{-10, 0, 10}, {1, 0, 0}, 8.0f, {-1, 0, 0}},  // box spans x in [-2, 2]
        {{0, 0, 0}, {0, 0, 1}, 9.0f, {0, 0, -1}},     // and z in [9, 11]
        {{0, 5, 10}, {0, -1, 0}, 4.5f, {0, 1, 0}},    // and y in [-0.5, 0.5]
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, 100, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectNear(hit.normal, c.normal);
        // The directions in the table are unit vectors, so distance times direction leads straight
        // to the hit point.
        ExpectNear(hit.point, c.origin + c.direction * c.distance);
    }
}

TEST_F(Raycasts, MaxDistanceMaskAndDegenerateRays) {
    MeshCollider& box = MakeBox("box", {0, 0, 5});
    RaycastHit hit;
    // An impossible distance as a marker: it survives only if a miss writes nothing.
    hit.distance = -7;
    // The near face is at z = 4.5, so 4.49 ends just short of it and 4.51 just reaches it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.49f, hit));
    EXPECT_EQ(hit.distance, -7) << "a miss leaves the hit untouched";
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.51f, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100, hit)) << "behind the origin";
    // A zero vector cannot be normalised; the call has to answer with a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, hit)) << "no direction";
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100, hit)) << "passes above";

    // Without a mask argument the ray passes over this layer, while AllLayers includes it.
    box.gameObject().SetLayer(2);  // "Ignore Raycast"
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, Physics::AllLayers));
    box.gameObject().SetLayer(8);
    // The mask has one bit per layer. Bit 0 leaves out layer 8, and bit 8 selects it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, 1u << 0));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, 1u << 8));
}

TEST_F(Raycasts, OnlyActiveEnabledCollidersCount) {
    GameObject& parent = GameObject::Create("parent");
    // The parent stays at the origin, so the local z of 5 is also the world position and the inner
    // box hides the outer one.
    MeshCollider& inner = MakeBox("inner", {0, 0, 5}, &parent.transform());
    MeshCollider& outer = MakeBox("outer", {0, 0, 10});
    // Gives the collider that the ray meets first, or null on a miss, so each change of state
    // below takes one line to check.
    auto nearest = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit) ? hit.collider : nullptr;
    };
    EXPECT_EQ(nearest(), &inner);
    inner.SetEnabled(false);
    EXPECT_EQ(nearest(), &outer);
    inner.SetEnabled(true);
    // The collider itself stays enabled; the inactive parent alone has to take it out.
    parent.SetActive(false);
    EXPECT_EQ(nearest(), &outer) << "inactive parent";
    parent.SetActive(true);
    EXPECT_EQ(nearest(), &inner);

    // Takes effect at once, so the ray can be cast without a step in between.
    DestroyImmediate(inner.gameObject());
    EXPECT_EQ(nearest(), &outer);
    Destroy(outer);
    // Destroy only marks the component; the step carries the removal out, after which the list of
    // colliders must be empty as well.
    runtime.Step();
    EXPECT_EQ(nearest(), nullptr);
    EXPECT_TRUE(MeshCollider::All().empty());

    // A collider without a mesh is skipped; a copy shares the mesh and is solid too.
    GameObject::Create("empty").AddComponent<MeshCollider>();
    // Placed farther away than the copy will be, so that the last check can only pass if the copy
    // is found by itself.
    MeshCollider& original = MakeBox("original", {0, 0, 20});
    MeshCollider& copy = Instantiate(original);
    // Moves only the copy, which has its own transform; the original remains at z = 20.
    copy.transform().SetPosition({0, 0, 3});
    EXPECT_EQ(copy.sharedMesh(), original.sharedMesh());
    EXPECT_EQ(nearest(), &copy);
}

TEST_F(Raycasts, BackFacesAreHitFromInside) {
    MakeBox("room", {0, 0, 0});
    RaycastHit hit;
    // The ray starts in the centre of the box and meets the inner side of the wall at 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
    ExpectNear(hit.normal, {0, 0, 1});  // the wall's own outward normal
    // From outside, this product is negative because the normal faces the ray. A caller can use
    // the sign to tell the two cases apart.
    EXPECT_GT(Vector3::Dot(hit.normal, {0, 0, 1}), 0.0f) << "tells a back-face hit";
}

TEST_F(Raycasts, TriangleIndexAndSharedEdges) {
    // A 2x1 floor of two triangles split along its diagonal.
    auto floor = std::make_shared<Mesh>();
    // The diagonal runs from vertex 0 to vertex 2, along z = x / 2. Triangle 0 covers the side
    // with larger z, triangle 1 the other.
    floor->SetVertices({{-1, 0, -0.5f}, {-1, 0, 0.5f}, {1, 0, 0.5f}, {1, 0, -0.5f}});
    floor->SetTriangles({0, 1, 2, 0, 2, 3});
    GameObject::Create("floor").AddComponent<MeshCollider>(
        [&](MeshCollider& c) { c.SetSharedMesh(floor); });

    RaycastHit hit;
    // At x = -0.5 the diagonal is at z = -0.25, and 0.25 lies above that: triangle 0.
    ASSERT_TRUE(Physics::Raycast({-0.5f, 1, 0.25f}, {0, -1, 0}, 2, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    ExpectNear(hit.normal, {0, 1, 0});
    ASSERT_TRUE(Physics::Raycast({0.5f, 1, -0.25f}, {0, -1, 0}, 2, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    const Vector3 b = hit.barycentricCoordinate;
    const auto& v = floor->vertices();
    // The weights follow the order of the triangle's indices, here 0, 2, 3. For the point (0.5, 0,
    // -0.25) they are 0.25, 0.25 and 0.5, which also add up to 1.
    ExpectNear(v[0] * b.x + v[2] * b.y + v[3] * b.z, hit.point);
    // Straight down the shared diagonal, and from below: the floor is solid everywhere.
    for (float t : {-0.9f, -0.3f, 0.0f, 0.4f, 0.8f}) {
        // The points lie exactly on the edge that both triangles share, where rounding could make
        // each of them reject the ray and leave a gap.
        EXPECT_TRUE(Physics::Raycast({t, 1, t * 0.5f}, {0, -1, 0}, 2, hit)) << t;
        // Coming from below, the ray meets the back of the floor, which must stop it just the
        // same.
        EXPECT_TRUE(Physics::Raycast({t, -1, t * 0.5f}, {0, 1, 0}, 2, hit)) << t;
    }
}
