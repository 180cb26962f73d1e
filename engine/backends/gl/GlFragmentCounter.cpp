/*
 * Wraps stretches of drawing in sample-counting queries and adds up their results by pass. Begin
 * closes the previous stretch and opens the next, and Read closes the last one and collects them
 * all.
 */
#include "engine/backends/gl/GlFragmentCounter.h"

#include <cstring>

namespace eng::gl {

namespace {
// GL_SAMPLES_PASSED: desktop OpenGL only (OpenGL ES knows only whether any passed).
constexpr GLenum kSamplesPassed = 0x8914;
}  // namespace

GlFragmentCounter::~GlFragmentCounter() {
    if (!queries_.empty() && Loaded()) glDeleteQueries(GLsizei(queries_.size()), queries_.data());
}

bool GlFragmentCounter::Available() {
    if (available_ < 0) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        available_ = !METRO_GL_IS_ES && version && std::strncmp(version, "OpenGL ES", 9) != 0;
    }
    return available_ == 1;
}

void GlFragmentCounter::Begin(int pass, int weight) {
    // Only one query of this kind may be active at a time.
    End();
    if (pass < 0 || pass >= kPasses || !Available()) return;
    // Query objects are reused after each Read: with 5 made and no spans open yet, the next Begin
    // takes queries_[0]. A new one is made only when all are taken.
    if (spans_.size() == queries_.size()) {
        queries_.push_back(0);
        glGenQueries(1, &queries_.back());
    }
    const GLuint query = queries_[spans_.size()];
    spans_.push_back({query, pass, weight});
    glBeginQuery(kSamplesPassed, query);
    open_ = true;
}

void GlFragmentCounter::End() {
    if (!open_) return;
    glEndQuery(kSamplesPassed);
    open_ = false;
}

GlFragmentCounter::Counts GlFragmentCounter::Read() {
    End();
    Counts counts;
    for (const Span& s : spans_) {
        GLuint samples = 0;
        // Asking for the result blocks until the GPU has finished that query.
        glGetQueryObjectuiv(s.query, GL_QUERY_RESULT, &samples);
        counts.fragments[std::size_t(s.pass)] += samples;
        counts.weighted += std::uint64_t(samples) * std::uint64_t(s.weight);
    }
    spans_.clear();
    return counts;
}

}  // namespace eng::gl
