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
    // False, with the reason in `error`, when the bytes are not an image it can decode.
    virtual bool Decode(std::span<const std::uint8_t> bytes, Image& image, std::string& error) = 0;
};

}  // namespace eng
