#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace metro {

// How two pictures of the same size differ, pixel by pixel (RGBA8, alpha included).
struct PictureDiff {
    std::size_t pixels = 0;     // in each picture
    std::size_t differing = 0;  // pixels with any channel different
    int largest = 0;            // the largest difference of one channel, 0..255

    double Share() const { return pixels == 0 ? 0.0 : double(differing) / double(pixels); }
};

// Compares two RGBA8 pictures of the same size. With `marked`, also draws where they differ:
// the first picture dimmed to grey, each differing pixel red, the brighter the larger its
// difference.
PictureDiff ComparePictures(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                            std::vector<std::uint8_t>* marked = nullptr);

}  // namespace metro
