#pragma once
#include <cstdint>

namespace eng {

// The game's uniform generator. Our own algorithm and mappings, so a seed gives the
// same draws on every platform and compiler.
class Random {
public:
    // Seeds the shared generator; without a call it is seeded from entropy.
    static void InitState(std::uint64_t seed);
    // Whole number from a to b, both ends included (order of a and b does not matter).
    static int Range(int a, int b);
    // Real number from a to b, both ends included.
    static float Range(float a, float b);
    // Real number in [0, 1].
    static float value();

    // An independent generator, for code that must not disturb the shared one.
    explicit Random(std::uint64_t seed) { Seed(seed); }
    int NextRange(int a, int b);
    float NextRange(float a, float b);
    float NextValue();
    std::uint32_t NextU32();

private:
    void Seed(std::uint64_t seed);
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1;
    static Random& Shared();
};

}  // namespace eng
