// Comparing two screenshots pixel by pixel: what counts as a differing pixel and how far.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/PictureDiff.h"

TEST(PictureDiffTest, CountsPixelsAndTheLargestChannelDifference) {
    // Four pixels: the same, red off by 1, alpha off by 200, blue off by 7 the other way.
    const std::vector<std::uint8_t> a{10, 20, 30, 255, 10, 20, 30, 255,
                                      10, 20, 30, 255, 10, 20, 30, 255};
    const std::vector<std::uint8_t> b{10, 20, 30, 255, 11, 20, 30, 255,
                                      10, 20, 30, 55,  10, 20, 23, 255};
    std::vector<std::uint8_t> marked;
    const metro::PictureDiff diff = metro::ComparePictures(a, b, &marked);
    EXPECT_EQ(diff.pixels, 4u);
    EXPECT_EQ(diff.differing, 3u);
    EXPECT_EQ(diff.largest, 200);
    EXPECT_DOUBLE_EQ(diff.Share(), 0.75);
    ASSERT_EQ(marked.size(), a.size());
    EXPECT_EQ(marked[0], 6) << "the same pixel, a third of its grey (20)";
    EXPECT_EQ(marked[1], marked[0]);
    EXPECT_GE(marked[4], 128) << "even a difference of one shows red";
    EXPECT_EQ(marked[5], 0);
    EXPECT_GT(marked[8], marked[4]) << "a larger difference is brighter";

    const metro::PictureDiff same = metro::ComparePictures(a, a);
    EXPECT_EQ(same.differing, 0u);
    EXPECT_EQ(same.largest, 0);
}
