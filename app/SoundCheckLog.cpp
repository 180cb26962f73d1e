/*
 * Game events, button clicks and started sounds meet in Write, whose JSON-lines formatter hands
 * each finished line to WriteLine to be stamped with the clock and put in the file. Open creates
 * the log, and InstallAudio then restarts the clock and wraps the sound device so that sounds
 * reach Started. Started has ClipFile save the clip as a WAV the first time its name is seen, then
 * writes a record naming that file. The click listener and the audio tap both hold this object's
 * address, so neither may fire after it is gone.
 */
#include "app/SoundCheckLog.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/TappedAudioBackend.h"
#include "engine/backends/openal/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace metro {

namespace {

// Low byte first whatever the machine's own order, as WAV requires: 0x1234 goes out as 34 12.
void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char(v >> 24)};
    out.write(b, 4);
}

bool WriteWav(const std::string& path, const eng::AudioClip& clip) {
    std::ofstream out(path, std::ios::binary);
    const std::vector<float>& samples = *clip.data();
    const auto bytes = std::uint32_t(samples.size() * 2);
    const auto channels = std::uint16_t(clip.channels());
    const auto rate = std::uint32_t(clip.frequency());
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, so 1000 samples
    // (2000 bytes) give 2036.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    // Length of the format fields that follow, up to the bits per sample: 2+2+4+4+2+2.
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second: 44100 Hz in stereo gives 176400. The next field is the bytes of one frame,
    // 4 in stereo.
    Put32(out, rate * channels * 2);
    Put16(out, std::uint16_t(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (const float s : samples) {
        // NaN and infinity become silence, and the clamp keeps the product within 16 bits: 2.0 is
        // written as 32767, 0.5 as 16384.
        const float v = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
        Put16(out, std::uint16_t(std::int16_t(std::lround(v * 32767.0f))));
    }
    // A stream that failed to open stays failed and ignores the writes, so this one test covers
    // the open too.
    return bool(out);
}

}  // namespace

std::unique_ptr<SoundCheckLog> SoundCheckLog::Open(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write the events to " + path;
        return nullptr;
    }
    // "out/run.jsonl" splits into folder "out" and stem "run", so its clips become
    // out/run-clip-0.wav and so on; a bare "run.jsonl" uses ".".
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    return std::unique_ptr<SoundCheckLog>(new SoundCheckLog(f, folder, p.stem().string()));
}

SoundCheckLog::SoundCheckLog(std::FILE* file, std::string folder, std::string stem)
    : file_(file), folder_(std::move(folder)), stem_(std::move(stem)), events_(&WriteLine, this) {
    click_listener_ = eng::Button::AnyClick().AddListener([this](eng::Button* b) {
        const std::string name = b ? b->gameObject().name() : std::string();
        eng::TelemetryField field("name", std::string_view(name));
        Write("button", std::span<const eng::TelemetryField>(&field, 1));
    });
}

// The listener and the sink go before the file closes, so no late event writes to a closed file. A
// sink installed since by someone else is left in place.
SoundCheckLog::~SoundCheckLog() {
    eng::Button::AnyClick().RemoveListener(click_listener_);
    if (eng::Telemetry::sink() == this) eng::Telemetry::SetSink(nullptr);
    std::fclose(file_);
}

bool SoundCheckLog::InstallAudio() {
    std::string error;
    auto device = eng::OpenAlAudioBackend::Open(error);
    // Taken straight after the open and before the device is checked, so the records have the same
    // starting point with or without sound.
    start_ = std::chrono::steady_clock::now();
    if (!device) {
        eng::Log::Warning("audio: " + error + "; the game runs without sound");
        eng::AudioBackend::Install(nullptr);
        return false;
    }
    eng::AudioBackend::Install(std::make_unique<eng::TappedAudioBackend>(
        std::move(device), [this](const eng::AudioClip& clip, float volume, float pitch) {
            Started(clip, volume, pitch);
        }));
    return true;
}

double SoundCheckLog::Clock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void SoundCheckLog::Write(std::string_view type, std::span<const eng::TelemetryField> fields) {
    events_.Write(type, fields);
}

// Each line as the simulator's, with the clock first.
void SoundCheckLog::WriteLine(void* self, std::string_view line) {
    auto* log = static_cast<SoundCheckLog*>(self);
    log->line_ = "{\"clock\":";
    // Rounded to a tenth of a millisecond: 1.23456 becomes 1.2346.
    eng::JsonLinesSink::AppendNumber(log->line_, std::round(log->Clock() * 1e4) / 1e4);
    log->line_ += ',';
    // The line's own opening brace is dropped because one is already written: {"type":"button"}
    // becomes {"clock":1.5,"type":"button"}. An empty line has nothing to drop, and substr(1) on
    // it would throw.
    log->line_.append(line.substr(line.empty() ? 0 : 1));
    if (log->line_.back() != '\n') log->line_ += '\n';
    std::fwrite(log->line_.data(), 1, log->line_.size(), log->file_);
    // Flushed line by line, so the records so far are in the file even if the game ends abruptly.
    std::fflush(log->file_);
}

std::string SoundCheckLog::ClipFile(const eng::AudioClip& clip) {
    const auto it = clip_files_.find(clip.name());
    if (it != clip_files_.end()) return it->second;
    // Numbered by how many names came before, so the first clip gets 0. Clips are told apart by
    // name alone: a second clip of the same name shares the first one's file.
    const std::string file = stem_ + "-clip-" + std::to_string(clip_files_.size()) + ".wav";
    if (!WriteWav((std::filesystem::path(folder_) / file).string(), clip))
        eng::Log::Warning("sound check: cannot write " + file);
    // Stored even when the write failed, so the warning comes once per name and not with every
    // start.
    clip_files_.emplace(clip.name(), file);
    return file;
}

void SoundCheckLog::Started(const eng::AudioClip& clip, float volume, float pitch) {
    const std::string file = ClipFile(clip);
    const eng::TelemetryField fields[] = {{"clip", std::string_view(clip.name())},
                                          {"volume", volume},
                                          {"pitch", pitch},
                                          {"file", std::string_view(file)}};
    Write("sound", fields);
}

}  // namespace metro
