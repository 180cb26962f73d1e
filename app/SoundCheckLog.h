#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Telemetry.h"

namespace metro {

// What the desktop game writes for a sound check (metrocab --events FILE), one JSON line a
// record, each with "clock": seconds of real time since the sound device opened, which is
// where OpenAL Soft's wave writer starts its file.
//   - the game's events, as the simulator writes them;
//   - {"type":"button","name"} for every button pressed;
//   - {"type":"sound","clip","volume","pitch","file"} for every sound started, its clip
//     written once beside FILE as a 16-bit WAV ("file"), so that a check can look for it in
//     what the device put out.
class SoundCheckLog final : public eng::TelemetrySink {
public:
    // Null, with the reason, when the file cannot be written.
    static std::unique_ptr<SoundCheckLog> Open(const std::string& path, std::string& error);
    ~SoundCheckLog() override;
    SoundCheckLog(const SoundCheckLog&) = delete;
    SoundCheckLog& operator=(const SoundCheckLog&) = delete;

    // The sound device, tapped by this log (it must outlive the backend); false and the
    // silent backend when there is no device. The clock starts here.
    bool InstallAudio();

    void Write(std::string_view type, std::span<const eng::TelemetryField> fields) override;

private:
    SoundCheckLog(std::FILE* file, std::string folder, std::string stem);
    static void WriteLine(void* self, std::string_view line);
    void Started(const eng::AudioClip& clip, float volume, float pitch);
    std::string ClipFile(const eng::AudioClip& clip);
    double Clock() const;

    std::FILE* file_;
    std::string folder_, stem_;
    eng::JsonLinesSink events_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::unordered_map<std::string, std::string> clip_files_;
    std::uint64_t click_listener_ = 0;
    std::string line_;
};

}  // namespace metro
