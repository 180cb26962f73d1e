/*
 * Turns PNG or JPEG bytes in memory into RGBA pixels, or just reads their size. Both methods read
 * the header through stbi_info_from_memory; Decode then checks the size against the limits before
 * it lets stb_image allocate and decode. On failure they return false with a reason in error, and
 * Decode leaves the image as it was.
 */
#include "engine/backends/stb/StbImageDecoder.h"

#include <climits>
#include <cstring>

// stb_image is compiled into this file only, privately (static functions), so that it
// cannot clash with another copy; the parts we leave unused are not warned about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include "stb_image.h"
#pragma GCC diagnostic pop

namespace eng {

bool StbImageDecoder::Measure(std::span<const std::uint8_t> bytes, int& width, int& height,
                              std::string& error) {
    // stb_image takes the length as an int, so a larger buffer could not be described to it.
    if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) {
        error = bytes.empty() ? "no data" : "too many bytes";
        return false;
    }
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                               &width, &height, &channels)) {
        error = std::string("not a PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return false;
    }
    return true;
}

bool StbImageDecoder::Decode(std::span<const std::uint8_t> bytes, Image& image,
                             std::string& error) {
    if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) {
        error = bytes.empty() ? "no data" : "too many bytes";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        error = std::string("not a PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return false;
    }
    // The product is taken in 64 bits. Both limits matter: 8192x2048 is exactly 16777216 pixels
    // and passes, while 8192x8192 passes the side check but not this one.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (long long)width * height > kMaxPixels) {
        error = "picture too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    // The final 4 forces RGBA output; channels still receives the count in the source picture.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("damaged picture (") + stbi_failure_reason() + ")";
        return false;
    }
    image.width = width;
    image.height = height;
    // The pixels are copied because stb_image's buffer must go back through stbi_image_free.
    image.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace eng
