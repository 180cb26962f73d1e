/*
 * Measures how far two RGBA8 buffers differ in one pass over their common length, and can paint
 * the result pixel by pixel into a third buffer.
 */
#include "app/PictureDiff.h"

#include <algorithm>
#include <cstdlib>

namespace metro {

PictureDiff ComparePictures(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                            std::vector<std::uint8_t>* marked) {
    PictureDiff diff;
    // Stops at the shorter buffer and drops a trailing part of a pixel: 10 and 16 bytes compare 8,
    // so two pixels.
    const std::size_t bytes = std::min(a.size(), b.size()) / 4 * 4;
    diff.pixels = bytes / 4;
    if (marked) marked->assign(bytes, 255);
    for (std::size_t i = 0; i < bytes; i += 4) {
        int largest = 0;
        for (std::size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(int(a[i + c]) - int(b[i + c])));
        if (largest > 0) ++diff.differing;
        diff.largest = std::max(diff.largest, largest);
        if (!marked) continue;
        std::uint8_t* out = marked->data() + i;
        if (largest > 0) {
            // Even a difference of one shows: dark red at least.
            out[0] = std::uint8_t(std::min(255, 128 + largest * 2));
            out[1] = out[2] = 0;
        } else {
            // The sum over nine is a third of the mean: white gives 85, below the 130 that the
            // faintest difference gets in red.
            const int grey = (int(a[i]) + int(a[i + 1]) + int(a[i + 2])) / 9;
            out[0] = out[1] = out[2] = std::uint8_t(grey);
        }
    }
    return diff;
}

}  // namespace metro
