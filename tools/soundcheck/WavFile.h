#pragma once
#include <string>
#include <vector>

namespace metro::soundcheck {

// A RIFF WAVE file read into memory, mixed down to one channel: 8-, 16-, 24- or 32-bit PCM
// or 32-bit float, as OpenAL Soft's wave writer and the game's clip dumps make them.
struct WavFile {
    int rate = 0;
    std::vector<float> samples;  // -1..1

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
    // False, with the reason, when the file is not one of those.
    static bool Read(const std::string& path, WavFile& out, std::string& error);
};

}  // namespace metro::soundcheck
