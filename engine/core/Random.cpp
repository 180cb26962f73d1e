/*
 * Draws 32-bit numbers from a 64-bit state and maps them to int and float ranges. The static calls
 * share one generator; other instances keep their own state. An int range may use several draws,
 * so repeating a sequence takes the same calls in the same order.
 */
#include "engine/core/Random.h"

#include <random>
#include <utility>

namespace eng {

// PCG32 (O'Neill): small state, good statistics, fully specified output.
std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = std::uint32_t(old >> 59u);
    // Masking with 31 keeps the shift legal when rot is 0, as shifting by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

int Random::NextRange(int a, int b) {
    if (a > b) std::swap(a, b);
    auto span = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
    if (span > 0xFFFFFFFFull) return int(std::int64_t(a) + NextU32());
    // Rejection sampling keeps every value equally likely.
    auto bound = std::uint32_t(span);
    // This is 2^32 modulo bound. For bound 10 it is 6, so draws 0 to 5 are rejected and the
    // 4294967290 left divide evenly.
    std::uint32_t threshold = std::uint32_t(-bound) % bound;
    for (;;) {
        std::uint32_t r = NextU32();
        if (r >= threshold) return int(std::int64_t(a) + (r % bound));
    }
}

float Random::NextValue() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return float(NextU32() >> 8) / float((1u << 24) - 1u);
}

float Random::NextRange(float a, float b) { return a + (b - a) * NextValue(); }

Random& Random::Shared() {
    static Random shared{(std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()};
    return shared;
}

void Random::InitState(std::uint64_t seed) { Shared().Seed(seed); }
int Random::Range(int a, int b) { return Shared().NextRange(a, b); }
float Random::Range(float a, float b) { return Shared().NextRange(a, b); }
float Random::value() { return Shared().NextValue(); }

}  // namespace eng
