// The OpenAL backend on OpenAL Soft's silent "null" device (no sound card needed).
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/backends/openal/OpenAlAudioBackend.h"
#include "engine/core/Log.h"

namespace {

using namespace std::chrono_literals;

class OpenAlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string error;
        al = eng::OpenAlAudioBackend::Open(error);
        if (!al) GTEST_SKIP() << "OpenAL Soft's null device is not available: " << error;
    }
    static std::shared_ptr<eng::AudioClip> Tone(double seconds, int channels = 1) {
        const int rate = 22050;
        std::vector<float> samples(std::size_t(seconds * rate) * std::size_t(channels));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(((i / 25) % 2) ? 0.5 : -0.5);
        return eng::AudioClip::Create("tone", std::move(samples), channels, rate);
    }
    // Waits until the condition holds or the time is up (the device mixes on its own thread).
    template <class F>
    static bool Eventually(F f, std::chrono::milliseconds limit = 2000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (f()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return f();
    }
    std::unique_ptr<eng::OpenAlAudioBackend> al;
};

TEST_F(OpenAlAudioTest, PlaysStopsAndRewinds) {
    const eng::AudioVoice v = al->CreateVoice();
    ASSERT_NE(v, 0u);
    EXPECT_FALSE(al->IsPlaying(v));
    al->Play(v);  // no clip yet: nothing plays
    EXPECT_FALSE(al->IsPlaying(v));

    al->SetClip(v, Tone(5.0));
    al->SetVolume(v, 0.5f);
    al->SetPitch(v, 1.0f);
    al->Play(v);
    EXPECT_TRUE(al->IsPlaying(v));
    EXPECT_TRUE(Eventually([&] { return al->Time(v) > 0.0; })) << "the device does not advance";

    al->Pause(v);
    EXPECT_FALSE(al->IsPlaying(v));
    EXPECT_TRUE(al->IsPaused(v));
    const double held = al->Time(v);
    std::this_thread::sleep_for(50ms);
    EXPECT_DOUBLE_EQ(al->Time(v), held);
    al->Resume(v);
    EXPECT_TRUE(al->IsPlaying(v));

    al->Stop(v);
    EXPECT_FALSE(al->IsPlaying(v));
    EXPECT_FALSE(al->IsPaused(v));
    EXPECT_DOUBLE_EQ(al->Time(v), 0.0);

    al->SetTime(v, 2.0);  // a stopped voice keeps the time it is given
    EXPECT_NEAR(al->Time(v), 2.0, 0.01);
    al->Play(v);  // and plays from the start
    EXPECT_LT(al->Time(v), 1.0);
    al->SetTime(v, 3.0);  // a playing one jumps
    EXPECT_NEAR(al->Time(v), 3.0, 0.2);
    al->DestroyVoice(v);
    EXPECT_FALSE(al->IsPlaying(v));  // unknown voices answer false and do nothing
    al->Play(v);
}

TEST_F(OpenAlAudioTest, AShortClipEndsByItselfUnlessItLoops) {
    const auto clip = Tone(0.05);
    const eng::AudioVoice once = al->CreateVoice(), looped = al->CreateVoice();
    al->SetClip(once, clip);
    al->SetClip(looped, clip);
    al->SetLoop(looped, true);
    al->Play(once);
    al->Play(looped);
    EXPECT_TRUE(Eventually([&] { return !al->IsPlaying(once); })) << "a one-shot clip never ended";
    EXPECT_TRUE(al->IsPlaying(looped));
    EXPECT_EQ(al->bufferCount(), 1u);  // one buffer per clip, shared by both voices
}

TEST_F(OpenAlAudioTest, StereoAndOddClipsAreHandled) {
    const eng::AudioVoice v = al->CreateVoice();
    al->SetClip(v, Tone(0.5, 2));
    al->Play(v);
    EXPECT_TRUE(al->IsPlaying(v));

    eng::LogCapture log;
    al->SetClip(v, Tone(0.5, 3));  // surround is not supported: a warning, silence
    al->Play(v);
    EXPECT_FALSE(al->IsPlaying(v));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "3 channels"), 1);
}

// A destroyed voice frees its source; its id then does nothing, even once a new voice has
// taken its place.
TEST_F(OpenAlAudioTest, ADestroyedVoiceIsGoneForGood) {
    const auto clip = Tone(5.0);
    const eng::AudioVoice old = al->CreateVoice();
    al->SetClip(old, clip);
    al->Play(old);
    ASSERT_TRUE(al->IsPlaying(old));
    al->DestroyVoice(old);
    al->DestroyVoice(old);  // twice: nothing
    const eng::AudioVoice now = al->CreateVoice();
    ASSERT_NE(now, 0u);
    EXPECT_NE(now, old);
    EXPECT_FALSE(al->IsPlaying(old));
    al->SetClip(now, clip);
    al->Play(old);  // reaches nothing
    al->SetTime(old, 1.0);
    EXPECT_FALSE(al->IsPlaying(now));
    EXPECT_EQ(al->Time(old), 0.0);
    al->Play(now);
    EXPECT_TRUE(al->IsPlaying(now));
    al->Stop(old);
    EXPECT_TRUE(al->IsPlaying(now));
}

// OpenAL Soft reads its driver list once per process, so the check runs in a fresh one.
void InstallWithoutDevice() {
    setenv("ALSOFT_DRIVERS", "none-such", 1);  // a driver list naming no real driver
    eng::LogCapture log;
    const bool openal = eng::OpenAlAudioBackend::Install();
    // The null backend took over and still keeps play state.
    auto& backend = eng::AudioBackend::Current();
    const eng::AudioVoice v = backend.CreateVoice();
    backend.SetClip(v, eng::AudioClip::Create("c", std::vector<float>(100, 0.0f), 1, 100));
    backend.Play(v);
    const bool ok = !openal && log.Count(eng::LogLevel::Warning) == 1 &&
                    log.Contains("without sound") && backend.IsPlaying(v);
    std::_Exit(ok ? 0 : 1);
}

// Where ALSA has no card it prints a dozen lines of its own while OpenAL Soft probes it;
// none of them may reach the player's terminal, only the game's one warning (which the log
// capture holds here). On a machine with a card the device opens and there is nothing to see.
void ProbeAlsaWithoutPrinting() {
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    unsetenv("ALSOFT_LOGLEVEL");
    std::FILE* sink = std::tmpfile();
    if (!sink) std::_Exit(2);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(sink), STDERR_FILENO);
    bool openal = false;
    {
        eng::LogCapture log;
        openal = eng::OpenAlAudioBackend::Install();
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    std::rewind(sink);
    std::string printed;
    for (int c; (c = std::fgetc(sink)) != EOF;) printed += char(c);
    if (openal || printed.empty()) std::_Exit(0);
    std::fprintf(stderr, "printed while probing:\n%s", printed.c_str());
    std::_Exit(1);
}

TEST(OpenAlInstallTest, TheSoundLibrariesPrintNothingWhileProbing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ProbeAlsaWithoutPrinting(), ::testing::ExitedWithCode(0), "");
}

TEST(OpenAlInstallTest, FallsBackToSilenceWithOneWarningWithoutADevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InstallWithoutDevice(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
