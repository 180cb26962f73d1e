/*
 * Keeps the one installed decoder and reads a sound file whole into memory for it. Load looks for
 * a decoder before it touches the disk, and writes error only when it returns null.
 */
#include "engine/audio/AudioDecoder.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace eng {

namespace {

std::unique_ptr<AudioDecoder>& Installed() {
    static std::unique_ptr<AudioDecoder> decoder;
    return decoder;
}

// Announcements and jingles are seconds long; a file far beyond that is not one of ours.
constexpr std::streamoff kMaxFileBytes = 8 << 20;

}  // namespace

AudioDecoder* AudioDecoder::Current() {
    return Installed().get();
}

void AudioDecoder::Install(std::unique_ptr<AudioDecoder> decoder) {
    Installed() = std::move(decoder);
}

std::shared_ptr<AudioClip> AudioDecoder::Load(const std::string& path, std::string& error) {
    AudioDecoder* decoder = Current();
    if (!decoder) {
        error = "no sound decoder";
        return nullptr;
    }
    // Opened at the end so that tellg gives the size; the seekg(0) below must come before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    // The limit is 8 << 20 = 8388608 bytes, and a file of exactly that size passes. tellg gives -1
    // on failure.
    if (size < 0 || size > kMaxFileBytes) {
        error = path + " is too large for a sound (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::string why;
    auto clip = decoder->Decode(path, bytes, why);
    if (!clip) error = path + ": " + why;
    return clip;
}

}  // namespace eng
