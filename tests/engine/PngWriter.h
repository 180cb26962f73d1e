#pragma once
// A minimal PNG writer for tests: 8-bit RGB or RGBA, no filtering, stored (uncompressed)
// deflate blocks. Enough to make exact pictures for the decoder and the downloads.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/platform/Crc32.h"

namespace testpng {

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

inline void Chunk(std::vector<std::uint8_t>& out, std::string_view type,
                  std::span<const std::uint8_t> data) {
    Put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, eng::Crc32(std::span(out).subspan(start)));
}

// `pixels` holds width * height * channels bytes (channels 3 or 4), top row first. The
// header may claim another size (declaredWidth/Height) to make damaged files.
inline std::vector<std::uint8_t> Encode(int width, int height, int channels,
                                        std::span<const std::uint8_t> pixels, int declaredWidth = 0,
                                        int declaredHeight = 0) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, std::uint32_t(declaredWidth ? declaredWidth : width));
    Put32(ihdr, std::uint32_t(declaredHeight ? declaredHeight : height));
    ihdr.insert(ihdr.end(), {8, std::uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);

    std::vector<std::uint8_t> raw;  // each row: filter type 0, then the row
    const std::size_t stride = std::size_t(width) * std::size_t(channels);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = pixels.subspan(std::size_t(y) * stride, stride);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        zlib.push_back(pos + n == raw.size() ? 1 : 0);
        zlib.insert(zlib.end(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n),
                                 std::uint8_t(~n >> 8)});
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(pos),
                    raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;  // Adler-32
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(zlib, (b << 16) | a);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace testpng
