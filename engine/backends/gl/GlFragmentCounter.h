#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/backends/gl/GlApi.h"

namespace eng::gl {

// Counts the fragments a frame writes, pass by pass and draw by draw (occlusion queries):
// the work a software renderer does per pixel, the same however busy the machine is. A draw
// may carry a weight (the lights its shader evaluates at every pixel), summed over its
// fragments. Only desktop OpenGL counts samples; on OpenGL ES and WebGL the counts stay 0.
// Reading the counts waits for the frame, so it is for benchmarks and profiling.
class GlFragmentCounter {
public:
    static constexpr int kPasses = 3;
    struct Counts {
        std::array<std::uint64_t, kPasses> fragments{};
        std::uint64_t weighted = 0;  // fragments × the weight of their draw
    };

    GlFragmentCounter() = default;
    ~GlFragmentCounter();
    GlFragmentCounter(const GlFragmentCounter&) = delete;
    GlFragmentCounter& operator=(const GlFragmentCounter&) = delete;

    // Counts what follows toward the pass, with the weight, until the next Begin or Read.
    void Begin(int pass, int weight = 0);
    // The counts since the last Read (waits for them).
    Counts Read();

private:
    bool Available();
    void End();

    struct Span {
        GLuint query;
        int pass, weight;
    };
    std::vector<GLuint> queries_;
    std::vector<Span> spans_;
    bool open_ = false;
    int available_ = -1;  // not yet known
};

}  // namespace eng::gl
