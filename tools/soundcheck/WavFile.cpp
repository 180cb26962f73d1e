/*
 * Decodes a WAVE file into mono float samples. Read loads the whole file, checks the 12-byte
 * header and walks the chunks, keeping the format fields until it meets the sound data. The format
 * chunk must therefore come first. Sample scales each stored value, using U16 and U32 for
 * little-endian numbers, and each frame's channels are averaged.
 */
#include "tools/soundcheck/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace metro::soundcheck {

namespace {

// Widening before the shifts keeps the top byte out of the sign bit of an int. Bytes 44 AC 00 00
// (hex) give 44100.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

float Sample(const unsigned char* p, int bits, bool is_float) {
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 gives -1 and 128 gives 0.
            return (float(p[0]) - 128.0f) / 128.0f;
        case 16:
            return float(std::int16_t(U16(p))) / 32768.0f;
        case 24: {
            std::int32_t v = std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                          std::uint32_t(p[2]) << 16);
            // Extends the sign from bit 23: 0xFFFFFF becomes -1.
            if (v & 0x800000) v -= 0x1000000;
            return float(v) / 8388608.0f;
        }
        default:
            // Only 32-bit samples get here, because Read refuses other widths.
            if (is_float) {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            return float(std::int32_t(U32(p))) / 2147483648.0f;
    }
}

}  // namespace

bool WavFile::Read(const std::string& path, WavFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // Catches a file that did not open; an empty one fails the size test below.
    if (!in.eof() && !in) {
        error = "cannot read " + path;
        return false;
    }
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        error = path + " is not a WAVE file";
        return false;
    }
    int channels = 0, bits = 0, format = 0;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = U32(&b[pos + 4]);
        const std::size_t body = pos + 8;
        // OpenAL Soft leaves the data chunk's size at 0 until the file is closed.
        const std::size_t end = size == 0 || body + size > b.size() ? b.size() : body + size;
        if (!std::memcmp(&b[pos], "fmt ", 4) && end - body >= 16) {
            format = U16(&b[body]);
            channels = U16(&b[body + 2]);
            out.rate = int(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
            // 0xFFFE marks the extensible form, whose real format code opens the sub-format field
            // at byte 24.
            if (format == 0xFFFE && end - body >= 26) format = U16(&b[body + 24]);
        } else if (!std::memcmp(&b[pos], "data", 4)) {
            const bool is_float = format == 3;
            if ((format != 1 && format != 3) || channels < 1 || out.rate <= 0 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                error = path + ": an unsupported WAVE format";
                return false;
            }
            const std::size_t frame = std::size_t(channels) * std::size_t(bits / 8);
            // Division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames.
            const std::size_t frames = (end - body) / frame;
            out.samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c)
                    sum += Sample(&b[body + i * frame + std::size_t(c) * std::size_t(bits / 8)],
                                  bits, is_float);
                out.samples[i] = sum / float(channels);
            }
            return true;
        }
        // Chunks are padded to even length, so a size of 5 advances 6.
        pos = body + size + (size & 1);
        if (size == 0) break;
    }
    error = path + " has no sound data";
    return false;
}

}  // namespace metro::soundcheck
