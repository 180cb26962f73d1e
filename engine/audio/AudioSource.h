#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Behaviour.h"

namespace eng {

// Plays a clip on a voice of the installed audio backend. Sound runs on real time: the game
// clock's time scale neither slows nor stops it (a paused ride pauses its sounds itself).
//
// It plays only while its object is active in the hierarchy and it is enabled: Play on a
// disabled source logs a warning and does nothing, and disabling, deactivating or
// destroying the source stops it. With playOnAwake it starts its clip each time it becomes
// enabled. isPlaying() is false while paused and after a clip that does not loop has
// ended. Copies made by Instantiate have the same settings and are silent until played.
class AudioSource final : public Behaviour {
public:
    AudioSource();
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0..1 (clamped).
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed and tone, 0..3 (clamped); 0 holds the sound where it is.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    // The AudioMixer group whose gain it hears on top of its volume (0 by default).
    int group() const { return group_; }
    void SetGroup(int group);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Plays the clip from the start (again, if it was playing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    // The backend voice, 0 until the first Play; for backends and tests.
    AudioVoice voice() const { return Voice(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioMixer;
    void ApplyVolume();
    // The voice if it exists in the installed backend, else 0.
    AudioVoice Voice() const;
    AudioVoice EnsureVoice();
    float EffectiveVolume() const { return mute_ ? 0.0f : volume_ * AudioMixer::Gain(group_); }

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool playOnAwake_ = true;
    int group_ = 0;
    AudioSource* prevInMixer_ = nullptr;
    AudioSource* nextInMixer_ = nullptr;
    AudioVoice voice_ = 0;
    std::uint64_t voiceGeneration_ = 0;
    float pushedVolume_ = 0.0f;  // what the voice was last given; valid while Voice() is
};

}  // namespace eng
