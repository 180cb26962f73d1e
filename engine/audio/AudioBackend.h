#pragma once
#include <cstdint>
#include <memory>

namespace eng {

class AudioClip;

// A voice is one playing slot of the backend; 0 names none.
using AudioVoice = std::uint32_t;

// Where sound goes: OpenAL on the desktop, a silent null backend headless (installed by
// default). AudioSources drive voices through this interface; every call on a voice the
// backend does not know does nothing (queries give false / 0).
//
// A voice plays its clip at `pitch` times normal speed (which also raises the tone) and
// `volume` (0..1) gain, from the start when played. A voice that is not looping stops by
// itself at the clip's end and goes back to the start; a looping one wraps around. Sound
// runs on real time: the game clock's time scale does not slow or stop it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual AudioVoice CreateVoice() = 0;
    virtual void DestroyVoice(AudioVoice voice) = 0;
    virtual void SetClip(AudioVoice voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetLoop(AudioVoice voice, bool loop) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    virtual void SetPitch(AudioVoice voice, float pitch) = 0;
    virtual void Play(AudioVoice voice) = 0;    // from the start
    virtual void Stop(AudioVoice voice) = 0;    // and back to the start
    virtual void Pause(AudioVoice voice) = 0;   // a playing voice holds its place
    virtual void Resume(AudioVoice voice) = 0;  // a paused voice plays on
    // Playing right now; false while paused or stopped.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    virtual bool IsPaused(AudioVoice voice) const = 0;
    // Seconds into the clip.
    virtual double Time(AudioVoice voice) const = 0;
    virtual void SetTime(AudioVoice voice, double seconds) = 0;
    // Once per frame with the frame's real-time step.
    virtual void Update(double realSeconds) = 0;

    // The installed backend; a NullAudioBackend until another is installed.
    static AudioBackend& Current();
    // Replaces the backend (null reinstalls a NullAudioBackend). Voices of the old backend
    // are gone: sources notice and start afresh on their next Play.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // Changes with every Install, so a source can tell whether its voice still exists.
    static std::uint64_t generation();
    // Makes sure the running Runtime calls Update at the end of each frame. AudioSources
    // call it; a backend needs nothing else to be stepped.
    static void EnsureStepping();
};

}  // namespace eng
