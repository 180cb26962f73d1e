/*
 * Exercises audio from the voice table and clips up to sources, mixer groups and a tapping
 * backend. A source turns its settings into calls on the installed backend, and the tests look up
 * its voice there to see what would be heard. Runtime steps move the backend forward by a sixtieth
 * of a second each, so clip lengths are checked as frame counts. The installed backend and the
 * mixer gains are shared by the whole process, so tests that change them install or reset them
 * explicitly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/TappedAudioBackend.h"
#include "engine/audio/VoiceTable.h"
#include "engine/backends/null/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"

using namespace eng;

namespace {

std::shared_ptr<AudioClip> HalfSecond() {
    // 22050 mono samples at 44100 a second last 0.5 s, which is 30 frames at normal pitch; the
    // frame counts in the tests below rest on this.
    return AudioClip::Create("half", std::vector<float>(22050, 0.25f), 1, 44100);
}

struct AudioFixture : ::testing::Test {
    // Borrowed: AudioBackend owns the object after SetUp. A test that installs another backend
    // must not use this pointer afterwards.
    NullAudioBackend* backend = nullptr;
    Runtime runtime;
    std::shared_ptr<AudioClip> clip = HalfSecond();

    void SetUp() override {
        auto fresh = std::make_unique<NullAudioBackend>();
        backend = fresh.get();
        AudioBackend::Install(std::move(fresh));
    }
    AudioSource& Make(bool loop = false, float pitch = 1.0f) {
        // The settings are made in the callback because it runs before the component wakes. Play
        // on awake is on by default, so turning it off after AddComponent would be too late: the
        // source would already be playing.
        return GameObject::Create("speaker").AddComponent<AudioSource>([&](AudioSource& s) {
            s.SetClip(clip);
            s.SetLoop(loop);
            s.SetPitch(pitch);
            s.SetPlayOnAwake(false);
        });
    }
    // Frames until a played source stops by itself, or -1 if it plays on for 600 frames.
    int FramesUntilStopped(AudioSource& s) {
        s.Play();
        for (int frame = 1; frame <= 600; ++frame) {
            // The step comes before the check, so the result is the number of steps taken: a clip
            // that ends during the 30th step gives 30.
            runtime.Step();
            if (!s.isPlaying()) return frame;
        }
        return -1;
    }
};

}  // namespace

using Audio = AudioFixture;

// The voice book-keeping both backends share: ids are never 0, and the id of a destroyed
// voice reaches nothing, not even the voice that reuses its slot.
TEST(VoiceTable, IdsOfDestroyedVoicesNeverReachALaterVoice) {
    struct Record {
        int value = 0;
    };
    VoiceTable<Record> table(2);
    EXPECT_EQ(table.Find(0), nullptr);
    const AudioVoice a = table.Create({1}), b = table.Create({2});
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(table.Find(a)->value, 1);
    EXPECT_EQ(table.Find(b)->value, 2);
    EXPECT_EQ(table.Find(b + 1), nullptr);  // the next slot, never made

    EXPECT_TRUE(table.Destroy(a));
    EXPECT_FALSE(table.Destroy(a));
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(table.size(), 1u);
    // The id has to differ from a although the slot is the same; otherwise a holder of the old id
    // would reach the new voice. The record starts from its default, so the value 1 that a had
    // does not show through.
    const AudioVoice c = table.Create();  // a's slot again, with a fresh record
    EXPECT_NE(c, a);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(table.Find(c)->value, 0);
    EXPECT_EQ(table.size(), 2u);

    int sum = 0, seen = 0;
    table.Find(c)->value = 10;
    // ForEach visits live voices only: c with 10 and b with 2 give two visits and a sum of 12.
    table.ForEach([&](Record& r) {
        sum += r.value;
        ++seen;
    });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(sum, 12);

    // Thousands of voices made and destroyed in one slot: never 0, never the one alive.
    for (int i = 0; i < 5000; ++i) {
        const AudioVoice v = table.Create();
        EXPECT_NE(v, 0u);
        EXPECT_NE(v, b);
        table.Destroy(v);
    }
    EXPECT_EQ(table.Find(b)->value, 2);
}

TEST(AudioClip, CreateChecksItsShape) {
    LogCapture log;
    // The three shapes fail for different reasons: no channels, no frequency, and 101 samples that
    // do not divide evenly between two channels.
    struct Case {
        std::size_t samples;
        int channels, frequency;
    } bad[] = {{100, 0, 44100}, {100, 1, 0}, {101, 2, 44100}};
    for (const auto& c : bad)
        EXPECT_EQ(AudioClip::Create("bad", std::vector<float>(c.samples), c.channels, c.frequency),
                  nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "AudioClip 'bad'"), 3);

    // The vector holds the floats of both channels together, while samples() counts per channel:
    // 22050 floats over 2 channels are 11025 samples, and 11025 / 22050 gives 0.5 s.
    auto stereo = AudioClip::Create("stereo", std::vector<float>(2 * 11025), 2, 22050);
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->samples(), 11025u);
    EXPECT_FLOAT_EQ(stereo->length(), 0.5f);
    EXPECT_EQ(stereo->data()->size(), 2u * 11025);
}

TEST_F(Audio, ClipEndsAfterItsLengthTimesPitch) {
    struct Case {
        float pitch;
        int frames;
    } cases[] = {{1.0f, 30}, {2.0f, 15}, {0.5f, 60}};
    // The expected frames are 30 divided by the pitch: 30 / 2 = 15 and 30 / 0.5 = 60. A source
    // that ends by itself also goes back to time 0, as after Stop.
    for (const auto& c : cases) {
        AudioSource& s = Make(false, c.pitch);
        EXPECT_EQ(FramesUntilStopped(s), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(s.time(), 0.0f) << "back at the start";
    }
}

TEST_F(Audio, LoopWrapsAndStopPauseControlIt) {
    AudioSource& s = Make(true);
    s.Play();
    runtime.Steps(45);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 1e-4f) << "0.75 s into a 0.5 s loop";

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    runtime.Steps(30);
    EXPECT_NEAR(s.time(), 0.25f, 1e-4f) << "paused holds its place";
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    s.UnPause();
    EXPECT_FALSE(s.isPlaying()) << "a stopped source does not resume";

    s.Play();
    runtime.Steps(6);
    s.Play();  // again: from the start
    EXPECT_EQ(s.time(), 0.0f);
    // This clip has the same content as the old one but is another object, and that is enough to
    // stop playback.
    s.SetClip(HalfSecond());
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the old one";
}

TEST_F(Audio, SettingsReachTheBackendClamped) {
    AudioSource& s = Make();
    s.SetVolume(0.4f);
    s.Play();
    // The voice is looked up once and read again after each setter, so the checks see changes
    // reach a voice that is already playing.
    const NullAudioBackend::Voice* v = backend->Find(s.voice());
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->volume, 0.4f);
    EXPECT_EQ(v->clip, clip);
    s.SetPitch(0.75f);
    s.SetLoop(true);
    EXPECT_FLOAT_EQ(v->pitch, 0.75f);
    EXPECT_TRUE(v->loop);
    s.SetMute(true);
    EXPECT_EQ(v->volume, 0.0f);
    EXPECT_FLOAT_EQ(s.volume(), 0.4f) << "mute keeps the volume";
    s.SetMute(false);
    // Volume is held to the range 0 to 1, so 7 becomes 1 and -1 becomes 0, and the pitch of 10
    // below becomes 3. The source's own volume() is clamped too, not just what the voice is given.
    s.SetVolume(7);
    EXPECT_EQ(v->volume, 1.0f);
    s.SetVolume(-1);
    EXPECT_EQ(s.volume(), 0.0f);
    s.SetPitch(10);
    EXPECT_EQ(v->pitch, 3.0f);
}

// Counts the volume pushes that reach a null backend.
class VolumeCountingBackend final : public AudioBackend {
public:
    int volumePushes = 0;
    int pitchPushes = 0;
    // Does the real work behind the counters; it is public so that a test can read what a voice
    // was last given.
    NullAudioBackend inner;

    AudioVoice CreateVoice() override { return inner.CreateVoice(); }
    void DestroyVoice(AudioVoice v) override { inner.DestroyVoice(v); }
    void SetClip(AudioVoice v, std::shared_ptr<const AudioClip> c) override {
        inner.SetClip(v, std::move(c));
    }
    void SetLoop(AudioVoice v, bool loop) override { inner.SetLoop(v, loop); }
    void SetVolume(AudioVoice v, float volume) override {
        // Counts every call, also one that repeats the current value, so an unneeded push by the
        // source shows up as an extra count.
        ++volumePushes;
        inner.SetVolume(v, volume);
    }
    void SetPitch(AudioVoice v, float pitch) override {
        ++pitchPushes;
        inner.SetPitch(v, pitch);
    }
    void Play(AudioVoice v) override { inner.Play(v); }
    void Stop(AudioVoice v) override { inner.Stop(v); }
    void Pause(AudioVoice v) override { inner.Pause(v); }
    void Resume(AudioVoice v) override { inner.Resume(v); }
    bool IsPlaying(AudioVoice v) const override { return inner.IsPlaying(v); }
    bool IsPaused(AudioVoice v) const override { return inner.IsPaused(v); }
    double Time(AudioVoice v) const override { return inner.Time(v); }
    void SetTime(AudioVoice v, double seconds) override { inner.SetTime(v, seconds); }
    void Update(double realSeconds) override { inner.Update(realSeconds); }
};

// A volume the voice already has is not pushed again, but every real change is: a new
// level, mute, the mixer's gain, -0 after +0, and a fresh voice on a newly installed backend.
TEST_F(Audio, OnlyVolumeChangesArePushed) {
    // Mixer gains are static and survive from test to test; a gain left over would change the
    // levels expected below.
    AudioMixer::Reset();
    auto fresh = std::make_unique<VolumeCountingBackend>();
    VolumeCountingBackend* counter = fresh.get();
    AudioBackend::Install(std::move(fresh));
    AudioSource& s = Make(true);
    s.SetVolume(0.4f);
    EXPECT_EQ(counter->volumePushes, 0) << "no voice yet";
    s.Play();
    const int afterPlay = counter->volumePushes;
    EXPECT_EQ(afterPlay, 1);
    for (int i = 0; i < 5; ++i) s.SetVolume(0.4f);
    EXPECT_EQ(counter->volumePushes, afterPlay);

    struct Change {
        const char* what;
        std::function<void()> make;
        float heard;
    };
    // The rows run in order and each builds on the state left by the one before. The 0.6 set while
    // muted is heard only after unmuting, and the gain of 0.5 then makes it 0.3. Plus and minus
    // zero compare equal as floats, yet the last row still expects a push.
    const Change changes[] = {
        {"a new level", [&] { s.SetVolume(0.5f); }, 0.5f},
        {"mute", [&] { s.SetMute(true); }, 0.0f},
        {"a level while muted", [&] { s.SetVolume(0.6f); }, 0.0f},
        {"unmute", [&] { s.SetMute(false); }, 0.6f},
        {"the mixer's gain", [&] { AudioMixer::SetGain(0, 0.5f); }, 0.3f},
        {"zero", [&] { s.SetVolume(0.0f); }, 0.0f},
        {"minus zero", [&] { s.SetVolume(-0.0f); }, 0.0f},
    };
    for (const Change& c : changes) {
        const int before = counter->volumePushes;
        c.make();
        // Looked up through the inner backend, so this is the level that arrived there and not the
        // one the source remembers.
        const float heard = counter->inner.Find(s.voice())->volume;
        EXPECT_FLOAT_EQ(heard, c.heard) << c.what;
        // A level while muted changes nothing the voice hears.
        const bool changed = std::string(c.what) != "a level while muted";
        EXPECT_EQ(counter->volumePushes - before, changed ? 1 : 0) << c.what;
    }
    AudioMixer::Reset();

    auto next = std::make_unique<VolumeCountingBackend>();
    VolumeCountingBackend* second = next.get();
    AudioBackend::Install(std::move(next));
    s.SetVolume(0.0f);
    EXPECT_EQ(second->volumePushes, 0) << "the old voice is gone";
    // Playing makes a voice on the second backend. What was pushed to the old voice says nothing
    // about this one, so even a volume of 0 must be sent.
    s.Play();
    ASSERT_NE(second->inner.Find(s.voice()), nullptr);
    EXPECT_EQ(second->inner.Find(s.voice())->volume, 0.0f);
    EXPECT_EQ(second->volumePushes, 1) << "the new voice is told its volume";

    // The pitch likewise: the same pitch again is not pushed, a new one (clamped) is.
    const int pitches = second->pitchPushes;
    // 1 is the pitch Make gave the source, so nothing changes here.
    s.SetPitch(1.0f);
    EXPECT_EQ(second->pitchPushes, pitches);
    s.SetPitch(9.0f);
    EXPECT_EQ(second->inner.Find(s.voice())->pitch, 3.0f);
    s.SetPitch(3.0f);
    EXPECT_EQ(second->pitchPushes, pitches + 1) << "3 is what 9 was clamped to";
    s.SetPitch(0.5f);
    EXPECT_EQ(second->inner.Find(s.voice())->pitch, 0.5f);
    EXPECT_EQ(second->pitchPushes, pitches + 2);
}

TEST_F(Audio, RunsOnRealTimeWhateverTheTimeScale) {
    AudioSource& s = Make();
    // At scale 0 scaled time stands still. A backend stepped by scaled time would never reach the
    // end of the clip, and the helper would return -1.
    Time::SetTimeScale(0);
    EXPECT_EQ(FramesUntilStopped(s), 30);
}

TEST_F(Audio, PlaysOnlyWhileActiveAndEnabled) {
    LogCapture log;
    AudioSource& s = Make(true);
    s.Play();
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying()) << "deactivating stops it";
    s.Play();
    EXPECT_EQ(log.Count(LogLevel::Warning, "can't play"), 1);
    // Activating again does not restart the source, because Make turned play on awake off.
    s.gameObject().SetActive(true);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.SetEnabled(true);
    s.Play();
    // Several calls to Play have been made by now, but the source still holds a single voice.
    ASSERT_EQ(backend->voiceCount(), 1u);
    Destroy(s.gameObject());
    // The voice count is checked only after a step has followed Destroy; s must not be used from
    // here on.
    runtime.Step();
    EXPECT_EQ(backend->voiceCount(), 0u) << "destroying frees the voice";
}

TEST_F(Audio, PlayOnAwakeAndCopies) {
    GameObject& g = GameObject::Create("noise");
    // Made inactive first, so that adding the source does not start it and the start can be seen
    // to come from SetActive.
    g.SetActive(false);
    AudioSource& s = g.AddComponent<AudioSource>([&](AudioSource& a) {
        a.SetClip(clip);
        a.SetLoop(true);
        a.SetVolume(0.3f);
    });
    EXPECT_TRUE(s.playOnAwake()) << "on by default";
    EXPECT_FALSE(s.isPlaying());
    g.SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "plays as it becomes enabled";
    EXPECT_FALSE(GameObject::Create("silent").AddComponent<AudioSource>().isPlaying()) << "no clip";

    // Turned off before copying, since the copy takes over the settings. The source already
    // playing is not stopped by this.
    s.SetPlayOnAwake(false);
    AudioSource& copy = Instantiate(s);
    EXPECT_FALSE(copy.isPlaying()) << "a copy is silent until played";
    EXPECT_TRUE(copy.loop());
    EXPECT_FLOAT_EQ(copy.volume(), 0.3f);
    copy.Play();
    EXPECT_NE(copy.voice(), s.voice());
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(Audio, ANewBackendOrRuntimeStartsAfresh) {
    AudioSource& s = Make();
    s.Play();
    // Replacing the backend ends the life of its voices, so the source must report id 0 and not
    // playing instead of using its old id. Playing again gets a voice on the new backend, and its
    // 30 frames show that the same runtime now steps that one.
    AudioBackend::Install(nullptr);  // back to a fresh null backend
    EXPECT_FALSE(s.isPlaying()) << "the old voice went with its backend";
    EXPECT_EQ(s.voice(), 0u);
    EXPECT_EQ(FramesUntilStopped(s), 30);
}

TEST(AudioRuntime, EachRuntimeStepsTheBackend) {
    // The second round shows that audio still advances after one Runtime has been destroyed and
    // another made. The sources start by themselves, as play on awake is left on.
    for (int round = 0; round < 2; ++round) {
        Runtime runtime;
        AudioSource& s = GameObject::Create("s").AddComponent<AudioSource>(
            [](AudioSource& a) { a.SetClip(HalfSecond()); });
        ASSERT_TRUE(s.isPlaying()) << "round " << round;
        runtime.Steps(30);
        EXPECT_FALSE(s.isPlaying()) << "round " << round;
    }
}

// A group's gain multiplies the volume of every source in it, playing ones at once, copies
// and sources made later included; the other groups are untouched.
TEST_F(Audio, MixerGroupGainReachesPlayingSources) {
    AudioMixer::Reset();
    AudioSource& effect = Make();
    AudioSource& ambience = Make(true);
    // The effect stays in group 0, the default, which is why the gain of group 0 acts on it
    // further down.
    ambience.SetGroup(1);
    effect.SetVolume(0.5f);
    ambience.SetVolume(0.8f);
    effect.Play();
    ambience.Play();
    const NullAudioBackend::Voice* fx = backend->Find(effect.voice());
    const NullAudioBackend::Voice* amb = backend->Find(ambience.voice());
    ASSERT_TRUE(fx && amb);

    // The voice gets volume times gain: 0.8 * 0.25 = 0.2, then 0.4 * 0.25 = 0.1 once the volume
    // changes. A gain of 7 counts as 1, which leaves 0.4.
    AudioMixer::SetGain(1, 0.25f);
    EXPECT_FLOAT_EQ(amb->volume, 0.2f);
    EXPECT_FLOAT_EQ(fx->volume, 0.5f) << "another group";
    EXPECT_FLOAT_EQ(ambience.volume(), 0.8f) << "the source keeps its own volume";
    ambience.SetVolume(0.4f);
    EXPECT_FLOAT_EQ(amb->volume, 0.1f);

    // The copy inherits both group and volume, so its new voice starts at 0.4 * 0.25 = 0.1 without
    // another SetGain.
    AudioSource& copy = Instantiate(ambience);
    copy.Play();
    EXPECT_EQ(copy.group(), 1);
    EXPECT_FLOAT_EQ(backend->Find(copy.voice())->volume, 0.1f);

    AudioMixer::SetGain(1, 7.0f);
    EXPECT_FLOAT_EQ(amb->volume, 0.4f) << "clamped to 1";
    AudioMixer::SetGain(0, 0.0f);
    EXPECT_EQ(fx->volume, 0.0f);
    // Reset reaches playing voices as well: the effect goes from silent back to its own 0.5.
    AudioMixer::Reset();
    EXPECT_FLOAT_EQ(fx->volume, 0.5f);
}

// A tapped backend hears of each start with the gain and pitch it plays at, and passes
// everything on: the source behind it plays, ends and stops as it would without the tap.
TEST(TappedAudio, ReportsEachStartAndPassesEverythingOn) {
    Runtime runtime;
    struct Start {
        std::string clip;
        float volume, pitch;
    };
    std::vector<Start> starts;
    auto inner = std::make_unique<NullAudioBackend>();
    // Kept to look behind the tap, which owns the backend from here on. Voice ids pass through
    // unchanged, so the source's id also finds its voice here.
    NullAudioBackend* null = inner.get();
    AudioBackend::Install(std::make_unique<TappedAudioBackend>(
        std::move(inner), [&](const AudioClip& c, float volume, float pitch) {
            starts.push_back({c.name(), volume, pitch});
        }));
    AudioSource& s = GameObject::Create("speaker").AddComponent<AudioSource>([](AudioSource& a) {
        a.SetClip(HalfSecond());
        a.SetPlayOnAwake(false);
        a.SetVolume(0.5f);
        a.SetPitch(2.0f);
    });
    s.Play();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "half");
    EXPECT_FLOAT_EQ(starts[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(starts[0].pitch, 2.0f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(null->Find(s.voice())->playing);
    runtime.Steps(20);  // a half-second clip at double speed ends after 15 frames
    EXPECT_FALSE(s.isPlaying());
    // A replay counts as a second start, while the pause after it is passed on without being
    // reported.
    s.Play();
    s.Pause();
    EXPECT_TRUE(null->Find(s.voice())->paused);
    EXPECT_EQ(starts.size(), 2u);
    // The tap's callback refers to the local starts, so the tap is uninstalled before that vector
    // goes out of scope.
    AudioBackend::Install(nullptr);
}
