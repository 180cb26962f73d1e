#pragma once
#include <cstdint>
#include <cstring>

namespace eng {

// A float's bits, for telling "the very same value" apart from "an equal one" (-0 and 0
// differ, a NaN equals itself). std::bit_cast would do, but the web toolchain's library
// lacks it.
inline std::uint32_t FloatBits(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline bool SameBits(float a, float b) {
    return FloatBits(a) == FloatBits(b);
}

}  // namespace eng
