// The flat calls for transforms right under a root (a train's cars under their holder) must
// give the very bits of the general calls, zeros' signs included, whatever stands above.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FloatBits.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

using namespace eng;

namespace {

void ExpectSameBits(Vector3 a, Vector3 b, const char* what) {
    EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y
        << ", " << b.z << ")" << (std::signbit(a.x) ? " -x" : "")
        << (std::signbit(a.y) ? " -y" : "") << (std::signbit(a.z) ? " -z" : "") << " /"
        << (std::signbit(b.x) ? " -x" : "") << (std::signbit(b.y) ? " -y" : "")
        << (std::signbit(b.z) ? " -z" : "");
}

void ExpectSameBits(Quaternion a, Quaternion b, const char* what) {
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what;
}

// Where the holder of the moved transform stands (none: the transform is a root itself).
struct Holder {
    std::string what;
    bool exists;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// A holder with one child (the car) that has a child of its own (its rear coupling), twice:
// one moved by the flat calls, one by the general ones.
struct Twin {
    GameObject* holder = nullptr;
    Transform* car = nullptr;
    Transform* rear = nullptr;

    explicit Twin(const Holder& h) {
        Transform* parent = nullptr;
        if (h.exists) {
            holder = &GameObject::Create("holder");
            Transform& t = holder->transform();
            t.SetLocalPosition(h.position);
            t.SetLocalRotation(h.rotation);
            t.SetLocalScale(h.scale);
            parent = &t;
        }
        car = &GameObject::Create("car", parent).transform();
        rear = &GameObject::Create("rear", car).transform();
        rear->SetLocalPosition({0, -0.0f, -20});
    }
};

TEST(TransformFlat, PlacesExactlyAsTheGeneralCallsDo) {
    const float nz = -0.0f;
    const Holder holders[] = {
        {"no holder", false, {}, {}, {1, 1, 1}},
        {"holder at the origin", true, {0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
        {"holder at -0", true, {nz, nz, nz}, Quaternion::identity(), {1, 1, 1}},
        {"holder turned, moved and scaled",
         true,
         {3, -2, 7.5f},
         Quaternion::Euler(4, 33, -2),
         {1, 2, 0.5f}},
        {"holder scaled flat on one axis", true, {0, 0, 0}, Quaternion::identity(), {1, 0, 1}},
    };
    // Points on a curved, sloped way, and ones with zeros of both signs.
    const Vector3 points[] = {
        {0, 0, 0},
        {nz, 0, nz},
        {nz, nz, nz},
        {0, nz, 12.5f},
        {-3.25f, 0, nz},
        {151.3f, 4.2f, -77.1f},
        {1e-30f, -1e-30f, 0},
        {2e6f, -0.5f, 3e6f},
    };
    const Quaternion turns[] = {
        Quaternion::identity(),
        Quaternion::LookRotation({nz, 0, 1}),
        Quaternion::LookRotation({0.3f, -0.05f, 0.95f}),
        Quaternion::LookRotation({-1, 0.02f, nz}),
        Quaternion{0, 1, nz, nz},
    };
    for (const Holder& h : holders)
        for (const Vector3& p : points)
            for (const Quaternion& q : turns)
                for (bool rotationRead : {true, false}) {
                    SCOPED_TRACE(h.what + ", point (" + std::to_string(p.x) + ", " +
                                 std::to_string(p.y) + ", " + std::to_string(p.z) + ")" +
                                 (rotationRead ? "" : ", rotation not read before"));
                    Runtime runtime;
                    Twin general(h), flat(h);
                    ASSERT_TRUE(flat.car->flatPose());
                    // Both start from a pose laid the frame before, its rotation read or not.
                    for (Twin* t : {&general, &flat}) {
                        t->car->SetRotation(q);
                        (void)t->car->position();
                        if (rotationRead) (void)t->car->rotation();
                    }

                    general.car->SetPosition(p);
                    const Vector3 at = general.car->position();
                    const Vector3 flatAt = flat.car->SetPositionFlat(p);
                    ExpectSameBits(flatAt, at, "world position");
                    ExpectSameBits(flat.car->localPosition(), general.car->localPosition(),
                                   "local position");
                    ExpectSameBits(flat.car->rotation(), general.car->rotation(),
                                   "rotation after the move");
                    ExpectSameBits(flat.car->ChildPositionFlat(*flat.rear),
                                   general.rear->position(),
                                   "rear coupling under the old rotation");

                    general.car->SetRotation(turns[2]);
                    flat.car->SetRotation(turns[2]);
                    ExpectSameBits(flat.car->ChildPositionFlat(*flat.rear),
                                   general.rear->position(),
                                   "rear coupling under the new rotation");
                    // What the general reads give afterwards, the kept values included.
                    ExpectSameBits(flat.car->position(), general.car->position(), "kept position");
                    ExpectSameBits(flat.car->rotation(), general.car->rotation(), "rotation");
                    ExpectSameBits(flat.rear->position(), general.rear->position(), "rear read");
                    if (HasFailure()) return;
                }
}

TEST(TransformFlat, AChildReadFlatFromLocalValuesSetAsTheyCame) {
    // Local values set directly keep their zeros' signs: turned by the car, added to its
    // position and put under the holder, the rear's point must come out as a read gives it.
    const float nz = -0.0f;
    const Vector3 locals[] = {{nz, nz, nz}, {0, nz, 5}, {nz, 0, nz}, {2, nz, nz}};
    const Vector3 rears[] = {{nz, nz, nz}, {0, nz, -20}, {nz, 0, 0}, {nz, -20, nz}, {nz, nz, 1}};
    // Half turns about an axis leave zeros of both signs in the turned point.
    const Quaternion turns[] = {Quaternion::identity(),
                                Quaternion{nz, nz, nz, 1},
                                Quaternion{0, 1, nz, nz},
                                Quaternion{nz, 0, 1, 0},
                                Quaternion{1, 0, 0, nz},
                                Quaternion{1, 0, nz, 0},
                                Quaternion::LookRotation({-1, 0, nz}),
                                Quaternion::LookRotation({nz, nz, -1})};
    for (bool holder : {false, true})
        for (const Vector3& local : locals)
            for (const Vector3& rear : rears)
                for (const Quaternion& q : turns) {
                    Runtime runtime;
                    Twin t({"origin", holder, {}, Quaternion::identity(), {1, 1, 1}});
                    t.car->SetLocalPosition(local);
                    t.car->SetLocalRotation(q);
                    t.rear->SetLocalPosition(rear);
                    ExpectSameBits(t.car->ChildPositionFlat(*t.rear), t.rear->position(),
                                   holder ? "under the holder" : "at the root");
                    if (HasFailure()) return;
                }
}

TEST(TransformFlat, OutsideTheFiniteTheGeneralArithmeticIsKept) {
    // Turning an infinite point by the unit rotation gives NaNs; the shortcut at the origin
    // must not hand the infinity back.
    Runtime runtime;
    Twin general({"origin", true, {}, Quaternion::identity(), {1, 1, 1}});
    Twin flat({"origin", true, {}, Quaternion::identity(), {1, 1, 1}});
    const Vector3 far{std::numeric_limits<float>::infinity(), 0, 1};
    general.car->SetPosition(far);
    const Vector3 at = general.car->position();
    const Vector3 flatAt = flat.car->SetPositionFlat(far);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::isnan(flatAt[i]), std::isnan(at[i])) << "component " << i;
}

TEST(TransformFlat, AFlatPlacementShowsInEveryReadBelowAndStampsAnew) {
    Runtime runtime;
    Twin t({"turned", true, {1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}});
    Transform& part = GameObject::Create("part", t.rear).transform();
    part.SetLocalPosition({0, 1, 0});
    const Vector3 before = part.position();
    const std::uint64_t stamp = t.car->worldStamp();
    (void)t.rear->rotation();  // the rear holds its rotation alone
    t.car->SetPositionFlat({10, 0, 0});
    EXPECT_NE(t.car->worldStamp(), stamp);
    EXPECT_GT(Vector3::Distance(part.position(), before), 1.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance(part.position(), t.car->position()),
                    Vector3::Distance(before, Vector3{1, 2, 3}))
        << "the part stays where it is on the car";
    // The holder moves: the car's kept position must follow.
    const Vector3 placed = t.car->position();
    t.holder->transform().SetLocalPosition({-5, 0, 0});
    EXPECT_GT(Vector3::Distance(t.car->position(), placed), 1.0f);
    EXPECT_FALSE(t.rear->flatPose()) << "the rear's parent has a parent";
}

}  // namespace
