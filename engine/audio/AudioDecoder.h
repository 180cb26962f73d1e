#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace eng {

// Turns the bytes of a compressed sound file into a clip. The application installs one
// (Ogg Vorbis through stb_vorbis on the desktop and the web); without one nothing decodes,
// and whoever asked carries on without the sound.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    // Null, with the reason in `error`, when the bytes are not a sound it can decode.
    virtual std::shared_ptr<AudioClip> Decode(std::string_view name,
                                              std::span<const std::uint8_t> bytes,
                                              std::string& error) = 0;

    // The installed decoder, or null.
    static AudioDecoder* Current();
    static void Install(std::unique_ptr<AudioDecoder> decoder);
    // Reads the file and decodes it; null with the reason when either fails.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
};

}  // namespace eng
