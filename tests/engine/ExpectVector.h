#pragma once
#include <gtest/gtest.h>

#include <source_location>

#include "engine/core/Vector3.h"

namespace eng::test {

// Component-wise closeness of two vectors; a failure names the caller's line.
inline void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f,
                       std::source_location where = std::source_location::current()) {
    ::testing::ScopedTrace trace(where.file_name(), int(where.line()), "ExpectNear");
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace eng::test
