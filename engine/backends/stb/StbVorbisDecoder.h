#pragma once
#include "engine/audio/AudioDecoder.h"

namespace eng {

// Ogg Vorbis decoding with stb_vorbis, to float samples. Mono and stereo only, and at most
// kMaxSeconds long, so a damaged or foreign file cannot take the memory.
class StbVorbisDecoder : public AudioDecoder {
public:
    static constexpr int kMaxSeconds = 60;

    std::shared_ptr<AudioClip> Decode(std::string_view name, std::span<const std::uint8_t> bytes,
                                      std::string& error) override;
};

}  // namespace eng
