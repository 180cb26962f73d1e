/*
 * Encodes RGBA8 pixels to PNG bytes in memory with stb_image_write, then writes them out as one
 * block. WritePng encodes before it opens the file, so pixels that cannot be encoded leave an
 * existing file untouched. An empty vector is how EncodePng reports failure.
 */
#include "engine/backends/gl/PngWriter.h"

#include <cstdio>

// stb_image_write's functions stay private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng::gl {

namespace {
// Adds to the end because stb may hand over its output in several pieces; `context` is the vector
// EncodePng passes in.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return png;
    // Rows are tightly packed, so the stride is width * 4. Clearing drops partial output, keeping
    // empty as the failure sign.
    if (!stbi_write_png_to_func(&Append, &png, width, height, 4, rgba.data(), width * 4))
        png.clear();
    return png;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error) {
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgba);
    if (png.empty()) {
        error =
            "no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "can't write '" + path + "'";
        return false;
    }
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes buffered bytes, so a write error may surface only here.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        error = "can't write '" + path + "' (disk full?)";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng::gl
