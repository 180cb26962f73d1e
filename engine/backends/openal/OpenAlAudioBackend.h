#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceTable.h"

namespace eng {

// Sound through OpenAL (OpenAL Soft on Linux): one OpenAL source per voice, one buffer per
// clip (16-bit, made on the clip's first use and kept while the clip exists). Voices play
// unpositioned, as the game's sounds are cab and ambience sounds, not 3D ones.
class OpenAlAudioBackend final : public AudioBackend {
public:
    // Opens the default output device. Null, with the reason in `error`, when there is none
    // (a machine without sound, CI) or it cannot be used.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string& error);
    // The desktop's audio: OpenAL when a device opens, otherwise the silent null backend
    // after one warning. True when OpenAL is in use.
    static bool Install();

    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    AudioVoice CreateVoice() override;
    void DestroyVoice(AudioVoice voice) override;
    void SetClip(AudioVoice voice, std::shared_ptr<const AudioClip> clip) override;
    void SetLoop(AudioVoice voice, bool loop) override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetPitch(AudioVoice voice, float pitch) override;
    void Play(AudioVoice voice) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    bool IsPaused(AudioVoice voice) const override;
    double Time(AudioVoice voice) const override;
    void SetTime(AudioVoice voice, double seconds) override;
    void Update(double realSeconds) override;

    const std::string& deviceName() const { return deviceName_; }
    std::size_t bufferCount() const { return buffers_.size(); }

private:
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;
        double heldTime = 0;  // the time of a voice that is not playing (OpenAL keeps none)
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned name = 0;
    };
    OpenAlAudioBackend() = default;
    Voice* Find(AudioVoice voice) { return voices_.Find(voice); }
    const Voice* Find(AudioVoice voice) const { return voices_.Find(voice); }
    int State(AudioVoice voice) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void PurgeBuffers();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    VoiceTable<Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    double sincePurge_ = 0;
    bool warnedSources_ = false;
};

}  // namespace eng
