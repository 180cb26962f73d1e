#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"

using namespace eng;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Math, EulerAppliesZThenXThenY) {
    // Left-handed: yaw +90 turns forward to the right, pitch +90 turns forward down,
    // roll +90 turns right to up.
    struct Case {
        Vector3 euler, input, expected;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        // Z first then X: roll 90 takes right to up, pitch 90 then takes up to forward.
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        // X then Y: pitch 90 takes up to forward, yaw 90 then takes forward to right.
        {{90, 90, 0}, Vector3::up(), Vector3::right()},
    };
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
}

// Euler is exactly the three turns about the axes, Y after X after Z: saved rides and
// replays hold poses made either way, so not a bit may differ.
TEST(Math, EulerIsItsThreeAxisTurnsBitForBit) {
    for (int i = -40; i <= 40; ++i) {
        const Vector3 e{float(i) * 9.7f, float(i) * -13.1f, float(i) * 4.45f};
        const Quaternion q = Quaternion::Euler(e);
        const Quaternion turns = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                 Quaternion::AngleAxis(e.x, Vector3::right()) *
                                 Quaternion::AngleAxis(e.z, Vector3::forward());
        using Bits = std::array<std::uint32_t, 4>;
        EXPECT_EQ(std::bit_cast<Bits>(q), std::bit_cast<Bits>(turns))
            << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
    const Vector3 cases[] = {
        {10, 20, 30}, {-10, -20, -30}, {350, 359.5f, 0}, {0, 720 + 45, 0}, {89, 180, 270}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Same rotation, whatever the representation.
        EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(back)), 0.01f)
            << e.x << " " << e.y << " " << e.z;
    }
    ExpectNear(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-2f);
}

TEST(Math, LookRotationPointsForwardKeepingUp) {
    Quaternion q = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(q * Vector3::forward(), Vector3{1, 0, 1}.normalized());
    ExpectNear(q * Vector3::up(), Vector3::up());
    ExpectNear(q.eulerAngles(), {0, 45, 0}, 1e-3f);
    // Looking down: pitch +30 (positive pitch looks down).
    Quaternion down = Quaternion::LookRotation({0, -0.5f, 0.8660254f});
    EXPECT_NEAR(down.eulerAngles().x, 30.0f, 1e-3f);
}

TEST(Math, MatrixInverseUndoesTRS) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 70, -20), {2, 0.5f, 3});
    Vector3 p{4, -5, 6};
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f);
    ExpectNear(m.MultiplyPoint3x4({0, 0, 0}), {1, 2, 3});
}

TEST(Math, AnglesWrap) {
    EXPECT_FLOAT_EQ(Mathf::Repeat360(-90), 270);
    EXPECT_FLOAT_EQ(Mathf::Repeat360(720), 0);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
}
