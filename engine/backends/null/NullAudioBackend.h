#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceTable.h"

namespace eng {

// Silent audio that keeps every voice's state and time as a sound device would: the
// headless game, the simulator and tests run on it. Each Update moves a playing voice on by
// the real-time step × its pitch; at the clip's end a looping voice wraps around and any
// other stops and goes back to the start. A voice without a clip (or with an empty one)
// does not play. Stepping allocates nothing.
class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool playing = false;
        bool paused = false;
        double time = 0.0;
    };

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

    // The voice's settings and state, or null; for tests and tools.
    const Voice* Find(AudioVoice voice) const;
    std::size_t voiceCount() const;

private:
    Voice* Get(AudioVoice voice) { return voices_.Find(voice); }
    VoiceTable<Voice> voices_;
};

}  // namespace eng
