#pragma once
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace eng {

// Passes everything on to another backend and tells a listener each time a voice starts its
// clip from the start (Play), with the gain and pitch it plays at: what a sound check
// compares with what the device put out.
class TappedAudioBackend final : public AudioBackend {
public:
    using Listener = std::function<void(const AudioClip& clip, float volume, float pitch)>;
    TappedAudioBackend(std::unique_ptr<AudioBackend> inner, Listener listener)
        : inner_(std::move(inner)), listener_(std::move(listener)) {}

    AudioVoice CreateVoice() override { return inner_->CreateVoice(); }
    void DestroyVoice(AudioVoice voice) override;
    void SetClip(AudioVoice voice, std::shared_ptr<const AudioClip> clip) override;
    void SetLoop(AudioVoice voice, bool loop) override { inner_->SetLoop(voice, loop); }
    void SetVolume(AudioVoice voice, float volume) override;
    void SetPitch(AudioVoice voice, float pitch) override;
    void Play(AudioVoice voice) override;
    void Stop(AudioVoice voice) override { inner_->Stop(voice); }
    void Pause(AudioVoice voice) override { inner_->Pause(voice); }
    void Resume(AudioVoice voice) override { inner_->Resume(voice); }
    bool IsPlaying(AudioVoice voice) const override { return inner_->IsPlaying(voice); }
    bool IsPaused(AudioVoice voice) const override { return inner_->IsPaused(voice); }
    double Time(AudioVoice voice) const override { return inner_->Time(voice); }
    void SetTime(AudioVoice voice, double seconds) override { inner_->SetTime(voice, seconds); }
    void Update(double realSeconds) override { inner_->Update(realSeconds); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
    };
    std::unique_ptr<AudioBackend> inner_;
    Listener listener_;
    std::unordered_map<AudioVoice, Voice> voices_;
};

}  // namespace eng
