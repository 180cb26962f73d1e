#pragma once
#include <gtest/gtest.h>

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "engine/core/Vector3.h"

namespace eng::test {

// Component-wise closeness of two vectors; a failure names the caller's line (where the
// library can tell it: clang 14 with GCC's library cannot).
#if defined(__cpp_lib_source_location)
inline void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f,
                       std::source_location where = std::source_location::current()) {
    ::testing::ScopedTrace trace(where.file_name(), int(where.line()), "ExpectNear");
#else
inline void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
#endif
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace eng::test
