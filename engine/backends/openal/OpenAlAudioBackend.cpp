/*
 * Plays the engine's voices through OpenAL, whose calls act on the context that Open makes
 * current. CreateVoice ties a source to each voice, SetClip attaches the buffer that BufferFor
 * finds or makes, and the play controls act on the source. Whether a voice plays or is paused is
 * asked of OpenAL each time, not kept here, and Time and SetTime depend on the answer. Update
 * plays no part in playback; it only times the freeing of buffers whose clips are gone.
 */
#include "engine/backends/openal/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

ALCdevice* Device(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Context(void* c) {
    return static_cast<ALCcontext*>(c);
}

// Buffers whose clips are gone are freed this often (seconds of real time).
constexpr double kPurgeInterval = 5.0;

// Sends what is written to stderr to /dev/null while it lives (when `on`).
class StderrSilenced {
public:
    // Swaps the file descriptor itself, so output from C libraries is caught too, as is that of
    // other threads in the process. The flush first lets text already buffered reach the real
    // stderr.
    explicit StderrSilenced(bool on) {
        if (!on) return;
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // On failure saved_ ends up as -1, which tells the destructor there is nothing to restore.
        if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
            if (saved_ >= 0) ::close(saved_);
            saved_ = -1;
        }
        if (null >= 0) ::close(null);
    }
    ~StderrSilenced() {
        if (saved_ < 0) return;
        // Text buffered during the silence must go to /dev/null before the real stderr is back.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string& error) {
    // OpenAL Soft, and the system sound libraries it probes (ALSA prints a dozen lines when
    // there is no card), report every failed probe on stderr; the game says it once itself.
    // A user who sets ALSOFT_LOGLEVEL asks to see all of it.
    const bool quiet = std::getenv("ALSOFT_LOGLEVEL") == nullptr;
    // Set before the device opens, since the library reads it when it starts up.
    if (quiet) setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = nullptr;
    {
        // The inner block ends the silence as soon as the open returns, so the game's own warnings
        // are seen.
        StderrSilenced silenced(quiet);
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        error = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The error code is read while the device is still open; below, the context goes before
        // the device it belongs to.
        error = "the audio device would not start (OpenAL error " +
                std::to_string(alcGetError(device)) + ")";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // From here the backend owns both handles, and its destructor releases them.
    auto backend = std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend());
    backend->device_ = device;
    backend->context_ = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER))
        backend->deviceName_ = name;
    alListenerf(AL_GAIN, 1.0f);
    return backend;
}

bool OpenAlAudioBackend::Install() {
    std::string error;
    auto backend = Open(error);
    if (!backend) {
        Log::Warning("audio: " + error + "; the game runs without sound");
        AudioBackend::Install(nullptr);
        return false;
    }
    AudioBackend::Install(std::move(backend));
    return true;
}

// The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources go
// first. The context must stay current until both are gone, and the device closes last.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    voices_.ForEach([](Voice& v) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    });
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.name);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

AudioVoice OpenAlAudioBackend::CreateVoice() {
    // Drops any older error, which would otherwise be blamed on alGenSources below.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        if (!warnedSources_)
            Log::Warning("audio: out of OpenAL sources; further sounds stay silent");
        warnedSources_ = true;
        return 0;
    }
    // Cab and ambience sounds: at the listener, never attenuated by distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    const AudioVoice id = voices_.Create(Voice{source, nullptr, 0.0});
    // Without an id nothing could reach the source again, so it is given back.
    if (id == 0) alDeleteSources(1, &source);
    return id;
}

void OpenAlAudioBackend::DestroyVoice(AudioVoice voice) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    alDeleteSources(1, &v->source);
    voices_.Destroy(voice);
}

// Finds the clip's buffer, or converts the samples and uploads a new one. The map's keys are raw
// addresses, which a new clip can reuse, so the weak pointer must match as well. Returns 0 when
// the clip cannot be used; that result is not cached, so the next SetClip tries and warns again.
unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.name;
        // A new clip where a deleted one was; its buffer is free once no voice holds it.
        alDeleteBuffers(1, &it->second.name);
        buffers_.erase(it);
    }
    const int channels = clip->channels();
    if (channels != 1 && channels != 2) {
        Log::Warning("audio: clip '" + clip->name() + "' has " + std::to_string(channels) +
                     " channels; only mono and stereo play");
        return 0;
    }
    const std::vector<float>& samples = *clip->data();
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinities become silence and the rest is clamped, so the 16-bit value cannot
        // overflow: 1.5 gives 32767, 0.5 gives 16384 and -1 gives -32767.
        const float s = std::clamp(std::isfinite(samples[i]) ? samples[i] : 0.0f, -1.0f, 1.0f);
        pcm[i] = std::int16_t(std::lround(s * 32767.0f));
    }
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    // OpenAL copies the samples during this call, so pcm may go when the method returns.
    alBufferData(name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(std::int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio: clip '" + clip->name() + "' could not be loaded into OpenAL");
        alDeleteBuffers(1, &name);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, name});
    return name;
}

void OpenAlAudioBackend::SetClip(AudioVoice voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Find(voice);
    if (!v) return;
    // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first. The
    // old buffer comes off before the old clip is let go, so no source holds a buffer whose clip
    // has expired.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->clip = std::move(clip);
    v->heldTime = 0;
    if (v->clip && v->clip->samples() > 0) {
        if (const unsigned buffer = BufferFor(v->clip))
            alSourcei(v->source, AL_BUFFER, ALint(buffer));
    }
}

void OpenAlAudioBackend::SetLoop(AudioVoice voice, bool loop) {
    if (Voice* v = Find(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::SetVolume(AudioVoice voice, float volume) {
    if (Voice* v = Find(voice)) alSourcef(v->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlAudioBackend::SetPitch(AudioVoice voice, float pitch) {
    // OpenAL needs a positive pitch; a pitch of (nearly) zero plays (nearly) standing still.
    if (Voice* v = Find(voice)) alSourcef(v->source, AL_PITCH, std::max(pitch, 0.01f));
}

void OpenAlAudioBackend::Play(AudioVoice voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip || v->clip->samples() == 0) return;
    v->heldTime = 0;
    // Rewinding makes a paused voice start over; alSourcePlay alone would resume it where it
    // stood.
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

void OpenAlAudioBackend::Stop(AudioVoice voice) {
    if (Voice* v = Find(voice)) {
        alSourceStop(v->source);
        alSourceRewind(v->source);
        v->heldTime = 0;
    }
}

void OpenAlAudioBackend::Pause(AudioVoice voice) {
    if (Voice* v = Find(voice); v && State(voice) == AL_PLAYING) alSourcePause(v->source);
}

void OpenAlAudioBackend::Resume(AudioVoice voice) {
    // The check matters: alSourcePlay would start a stopped voice and send a playing one back to
    // its beginning.
    if (Voice* v = Find(voice); v && State(voice) == AL_PAUSED) alSourcePlay(v->source);
}

// A voice that is not found reads as AL_INITIAL, thus neither playing nor paused.
int OpenAlAudioBackend::State(AudioVoice voice) const {
    const Voice* v = Find(voice);
    if (!v) return AL_INITIAL;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenAlAudioBackend::IsPlaying(AudioVoice voice) const {
    return State(voice) == AL_PLAYING;
}
bool OpenAlAudioBackend::IsPaused(AudioVoice voice) const {
    return State(voice) == AL_PAUSED;
}

double OpenAlAudioBackend::Time(AudioVoice voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0;
    const int state = State(voice);
    // A voice that ran to its end is stopped, so this gives 0, the value Play left in heldTime.
    if (state != AL_PLAYING && state != AL_PAUSED) return v->heldTime;
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return double(seconds);
}

void OpenAlAudioBackend::SetTime(AudioVoice voice, double seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order.
    const double t = std::clamp(seconds, 0.0, std::max(0.0, v->clip->duration()));
    const int state = State(voice);
    // An active source takes the new offset itself. Otherwise the time is only held for Time to
    // report, until Play, Stop or SetClip resets it.
    if (state == AL_PLAYING || state == AL_PAUSED)
        alSourcef(v->source, AL_SEC_OFFSET, ALfloat(t));
    else
        v->heldTime = t;
}

void OpenAlAudioBackend::Update(double realSeconds) {
    // Steps add up until the interval is reached: at 0.016 s each, the 313th brings about 5.008 s
    // and triggers the purge.
    sincePurge_ += realSeconds;
    if (sincePurge_ >= kPurgeInterval) {
        sincePurge_ = 0;
        PurgeBuffers();
    }
}

void OpenAlAudioBackend::PurgeBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Voices share ownership of their clips, so an expired clip has no voice left and its
        // buffer can be deleted.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.name);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
