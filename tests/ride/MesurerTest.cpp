#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "ride/Mesurer.h"

using namespace metro;

namespace {

bool SameBits(eng::Quaternion a, eng::Quaternion b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) &&
           std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w);
}

// The needle's turn as the gauge has always made it: its angles read back from the
// rotation, the third one replaced.
eng::Quaternion Reference(eng::Quaternion now, float angle) {
    eng::Vector3 e = now.eulerAngles();
    e.z = angle;
    return eng::Quaternion::Euler(e);
}

}  // namespace

// Whatever the gauge skips or keeps between two values, the needle ends up with the very
// bits the plain read-and-turn gives: on a needle turning about the dial's axis only and on
// a tilted one, through values that change every frame, stand still, cross zero, go past
// half a turn, and after someone else turned the needle in between.
TEST(Mesurer, NeedleRotationIsBitForBitThePlainTurn) {
    eng::Runtime runtime;
    const struct {
        const char* name;
        eng::Vector3 start;  // the needle's angles before the first value
    } needles[] = {{"flat", {0, 0, 0}}, {"tilted", {12.5f, -30.0f, 7.0f}}, {"upright", {0, 90, 0}}};
    std::vector<float> values;
    for (int i = 0; i <= 400; ++i) values.push_back(float(i) * 0.37f);           // rising
    for (int i = 0; i < 30; ++i) values.push_back(148.0f);                       // cruising
    for (int i = 0; i <= 400; ++i) values.push_back(148.0f - float(i) * 0.41f);  // below zero
    for (int i = 0; i < 30; ++i) values.push_back(0.0f);
    values.push_back(-0.0f);
    values.push_back(0.0f);
    for (const auto& n : needles) {
        eng::GameObject& needle = eng::GameObject::Create(n.name);
        needle.transform().SetLocalEulerAngles(n.start);
        Mesurer& gauge = eng::GameObject::Create("Gauge").AddComponent<Mesurer>();
        gauge.arrow = &needle.transform();
        gauge.max_value = 160.0f;
        gauge.max_angle = -270.0f;
        eng::Quaternion expected = needle.transform().localRotation();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i == 200 || i == 445) {
                // Someone else turns the needle: the gauge starts from that rotation.
                needle.transform().SetLocalEulerAngles({3.0f, 0.0f, 40.0f});
                expected = needle.transform().localRotation();
            }
            gauge.SetValue(values[i]);
            expected = Reference(expected, values[i] / gauge.max_value * gauge.max_angle);
            ASSERT_TRUE(SameBits(needle.transform().localRotation(), expected))
                << n.name << " needle, value " << i << " (" << values[i] << ")";
            EXPECT_EQ(gauge.Value(), values[i]);
        }
    }
}
