#pragma once
#include "engine/platform/ImageDecoder.h"

namespace eng {

// PNG and JPEG decoding with stb_image. Pictures larger than the limits are refused
// from their header, before any pixel memory is taken.
class StbImageDecoder : public ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 16ll << 20;

    bool Decode(std::span<const std::uint8_t> bytes, Image& image, std::string& error) override;
    bool Measure(std::span<const std::uint8_t> bytes, int& width, int& height,
                 std::string& error) override;
};

}  // namespace eng
