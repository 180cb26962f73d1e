#pragma once
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace eng {

// A quick 64-bit digest of values added one after another, for telling whether something
// is the same as before (not for security). Floats go in by their bits, so -0 and 0 differ.
// Each step is a one-to-one map of the digest so far for a given value and of the value for
// a given digest so far, so changing any single value always changes the digest.
class Digest {
public:
    template <std::integral T>
    void Add(T v) {
        Word(std::uint64_t(std::int64_t(v)));
    }
    void Add(bool v) { Word(v ? 1 : 2); }
    void Add(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Word(bits);
    }
    // Two floats in one step.
    void Add(float a, float b) {
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        Word(std::uint64_t(x) | std::uint64_t(y) << 32);
    }
    void Add(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Word(bits);
    }
    void Add(const void* p) { Word(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
    void Add(std::string_view s) {
        Word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, 8);
            Word(w);
        }
        std::uint64_t tail = 0;
        if (i < s.size()) std::memcpy(&tail, s.data() + i, s.size() - i);
        Word(tail);
    }
    std::uint64_t value() const { return Mix(h_); }

private:
    // Multiplying by an odd number and rotating are one-to-one; the rotation brings the high
    // bits, which a product cannot carry down, back to the bottom for the next step.
    void Word(std::uint64_t v) {
        const std::uint64_t x = (h_ ^ v) * 0x9e3779b97f4a7c15ull;
        h_ = x << 29 | x >> 35;
    }
    // The finaliser of splitmix64: every input bit reaches every output bit.
    static std::uint64_t Mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        x ^= x >> 31;
        return x;
    }
    std::uint64_t h_ = 0x6a09e667f3bcc908ull;
};

}  // namespace eng
