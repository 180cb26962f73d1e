/*
 * Decodes a whole Ogg Vorbis sound from memory into interleaved float samples and hands them to
 * AudioClip::Create. The stream's channels, rate and length are checked before the sample buffer
 * is allocated, so the length limit also bounds the memory. Failures return null with a reason in
 * error, and the decoder handle is closed on each path once it has been opened.
 */
#include "engine/backends/stb/StbVorbisDecoder.h"

#include <climits>
#include <vector>

// The decoder is third-party code: its warnings are not ours to fix.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

std::shared_ptr<AudioClip> StbVorbisDecoder::Decode(std::string_view name,
                                                    std::span<const std::uint8_t> bytes,
                                                    std::string& error) {
    if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) {
        error = "not an Ogg Vorbis sound";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
    if (!v) {
        error = "not an Ogg Vorbis sound (stb_vorbis error " + std::to_string(code) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    // At 48000 Hz the limit is 60 * 48000 = 2880000 frames, whether mono or stereo.
    if (info.channels < 1 || info.channels > 2 || info.sample_rate < 1 ||
        frames > unsigned(kMaxSeconds) * info.sample_rate) {
        // info and frames are plain values, so the message below can still use them after the
        // close.
        stb_vorbis_close(v);
        error = "an Ogg Vorbis sound with " + std::to_string(info.channels) + " channels, " +
                std::to_string(frames) + " frames at " + std::to_string(info.sample_rate) +
                " Hz is not one the game plays";
        return nullptr;
    }
    std::vector<float> samples(std::size_t(frames) * std::size_t(info.channels));
    int got = 0;
    // One call may deliver fewer frames than asked for, so it repeats until all have come or none
    // do. The last argument counts floats while the result counts frames: with 1000 stereo frames
    // left, 2000 is passed and at most 1000 returned.
    while (std::size_t(got) < frames) {
        const int n = stb_vorbis_get_samples_float_interleaved(
            v, info.channels, samples.data() + std::size_t(got) * std::size_t(info.channels),
            int((frames - unsigned(got)) * unsigned(info.channels)));
        if (n <= 0) break;
        got += n;
    }
    stb_vorbis_close(v);
    // Cuts the unfilled tail when the stream ended before its stated length.
    samples.resize(std::size_t(got) * std::size_t(info.channels));
    if (samples.empty()) {
        error = "an Ogg Vorbis sound without samples";
        return nullptr;
    }
    return AudioClip::Create(name, std::move(samples), info.channels, int(info.sample_rate));
}

}  // namespace eng
