#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Turns the bytes of an image file (PNG, JPEG) into RGBA8 pixels.
class ImageDecoder {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    };

    virtual ~ImageDecoder() = default;
    // The picture's size from its header, before any pixel memory is taken; false with the
    // reason when the bytes are not a picture. A decoder that cannot tell gives 0 x 0.
    virtual bool Measure(std::span<const std::uint8_t> bytes, int& width, int& height,
                         std::string& error) {
        (void)bytes;
        (void)error;
        width = height = 0;
        return true;
    }
    // False, with the reason in `error`, when the bytes are not an image it can decode.
    virtual bool Decode(std::span<const std::uint8_t> bytes, Image& image, std::string& error) = 0;
};

}  // namespace eng
