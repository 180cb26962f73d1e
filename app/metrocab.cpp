// metrocab: the game on the desktop.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DesktopSession.h"
#include "app/FullscreenSetting.h"
#include "app/GameStart.h"
#include "app/MetrocabOptions.h"
#include "app/PictureDiff.h"
#include "app/RenderCheckScene.h"
#include "app/ReplayPlayback.h"
#include "app/RideRecording.h"
#include "app/RideReplayWatch.h"
#include "app/SoundCheckLog.h"
#include "app/Version.h"
#include "content/audio/UiClips.h"
#include "content/scenes/GameData.h"
#include "content/scenes/RideControls.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/backends/curl/CurlHttpBackend.h"
#include "engine/backends/gl/PngWriter.h"
#include "engine/backends/openal/OpenAlAudioBackend.h"
#include "engine/backends/posix/SpawnUrlOpener.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "engine/backends/stb/StbVorbisDecoder.h"
#include "engine/platform/Application.h"
#include "engine/platform/FilePrefsStore.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Http.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Telemetry.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "track/DefaultDataDir.h"

namespace {

// Scenes a build of metrocab can have; RenderCheck is always built in.
constexpr const char* kKnownScenes[] = {"Menu", "Game", metro::kRenderCheckScene};

void RegisterScenes() {
    metro::content::RegisterScenes();
    metro::RegisterRenderCheckScene();
}

constexpr std::size_t kMaxPictureBytes = 256 << 20;

// The ride's keyboard and gamepad controls, as the pause screen lists them.
void PrintControls() {
    std::printf("\nIn a ride:\n  %-18s %-10s %s\n", "control", "keys", "gamepad");
    for (const auto& c : metro::content::kRideControls)
        std::printf("  %-18.*s %-10.*s %.*s\n", int(c.action.size()), c.action.data(),
                    int(c.keys.size()), c.keys.data(), int(c.gamepad.size()), c.gamepad.data());
    std::printf("  %-18s %s\n", "fullscreen", "F11 or Alt+Enter");
    std::printf("  %-18s %s\n", "authoring view", "F1");
    std::printf(
        "In menus and on screens: arrows or Tab / Shift+Tab choose a button, Enter "
        "presses it,\nEscape goes back (gamepad: d-pad, A, B).\n");
}

// Reads a PNG into `image`; else prints why and returns false.
bool ReadPicture(const std::string& path, eng::ImageDecoder::Image& image) {
    std::string text, problem;
    if (!eng::ReadFileText(path, kMaxPictureBytes, text, problem)) {
        std::fprintf(stderr, "metrocab: can't read '%s': %s\n", path.c_str(), problem.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    eng::StbImageDecoder decoder;
    std::string error;
    if (!decoder.Decode(bytes, image, error)) {
        std::fprintf(stderr, "metrocab: '%s' is not a picture: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Exit 0 when the PNG has at least two colours, 1 when every pixel is the same, 3 when it
// cannot be read.
int CheckNotBlank(const std::string& path) {
    eng::ImageDecoder::Image image;
    if (!ReadPicture(path, image)) return 3;
    const std::size_t pixels = image.rgba.size() / 4;
    std::size_t different = 0;
    for (std::size_t i = 1; i < pixels; ++i)
        if (std::memcmp(&image.rgba[i * 4], &image.rgba[0], 4) != 0) ++different;
    if (different == 0) {
        std::fprintf(stderr, "metrocab: '%s' is blank: all %zu pixels are #%02x%02x%02x\n",
                     path.c_str(), pixels, image.rgba.empty() ? 0 : image.rgba[0],
                     image.rgba.empty() ? 0 : image.rgba[1],
                     image.rgba.empty() ? 0 : image.rgba[2]);
        return 1;
    }
    std::printf("%s: %dx%d, %.1f%% of the pixels differ from the first\n", path.c_str(),
                image.width, image.height, 100.0 * double(different) / double(pixels));
    return 0;
}

// Exit 0 when the two PNGs are the same pixel for pixel, 1 when they differ (in size or in
// pixels), 3 when one cannot be read or the difference picture cannot be written.
int ComparePictureFiles(const metro::MetrocabOptions& o) {
    eng::ImageDecoder::Image a, b;
    if (!ReadPicture(o.compareFirst, a) || !ReadPicture(o.compareSecond, b)) return 3;
    if (a.width != b.width || a.height != b.height) {
        std::printf("'%s' is %dx%d, '%s' is %dx%d\n", o.compareFirst.c_str(), a.width, a.height,
                    o.compareSecond.c_str(), b.width, b.height);
        return 1;
    }
    std::vector<std::uint8_t> marked;
    const metro::PictureDiff diff =
        metro::ComparePictures(a.rgba, b.rgba, o.diffPicture.empty() ? nullptr : &marked);
    std::printf("%zu of %zu pixels differ (%.4f%%), largest channel difference %d\n",
                diff.differing, diff.pixels, 100.0 * diff.Share(), diff.largest);
    std::string error;
    if (!o.diffPicture.empty() &&
        !eng::gl::WritePng(o.diffPicture, a.width, a.height, marked, error)) {
        std::fprintf(stderr, "metrocab: %s\n", error.c_str());
        return 3;
    }
    return diff.differing == 0 ? 0 : 1;
}

// The interface's sounds and the menu's music are made (synthesised) the first time they are
// asked for, the music alone taking a good part of the menu's startup. Asked for here on a
// thread of their own, they are made while the window opens; the clips are plain samples,
// and each is made once whichever thread asks first.
void MakeMenuSounds() {
    using metro::content::UiClips;
    UiClips::MenuLoop();
    UiClips::Click();
    UiClips::Refused();
    UiClips::Coin();
    UiClips::Penalty();
    UiClips::Achievement();
    UiClips::Win();
    UiClips::Lose();
}

// Progress in a file, downloads through libcurl, URLs through xdg-open, pictures by stb.
void InstallDesktopPlatform(const metro::MetrocabOptions& o) {
    if (o.replayFile.empty())  // a replay keeps its saved values in memory
        eng::PlayerPrefs::SetStore(o.saveDir.empty()
                                       ? std::make_unique<eng::FilePrefsStore>()
                                       : std::make_unique<eng::FilePrefsStore>(o.saveDir));
    eng::Http::SetBackend(std::make_unique<eng::CurlHttpBackend>());
    eng::Application::SetUrlOpener(std::make_unique<eng::SpawnUrlOpener>());
    eng::Texture2D::SetDecoder(std::make_unique<eng::StbImageDecoder>());
}

int Run(metro::MetrocabOptions o) {
    const std::string scene = o.StartScene();
    if (!eng::SceneManager::IsRegistered(scene)) {
        std::fprintf(stderr, "metrocab: scene '%s' is not available in this build\n",
                     scene.c_str());
        return 3;
    }
    metro::ReplayPlayback playback;
    if (!o.replayFile.empty()) {
        std::string replayError;
        if (!playback.Load(o.replayFile, o.dataDir.empty() ? metro::DefaultDataDir() : o.dataDir,
                           replayError)) {
            std::fprintf(stderr, "metrocab: %s\n", replayError.c_str());
            return 3;
        }
        // The pointer's places belong to the screen it was recorded on; keys fit any.
        if (playback.replay().UsesPointer()) {
            o.width = playback.replay().screenWidth;
            o.height = playback.replay().screenHeight;
        }
        playback.PrepareGame();
    }
    InstallDesktopPlatform(o);
    metro::ApplyStartOptions(o);

    eng::Runtime runtime;
    const std::string dataDir = o.dataDir.empty() ? metro::DefaultDataDir() : o.dataDir;
    if (scene != metro::kRenderCheckScene) {
        // A replay shows the ride alone: no ads break into it.
        if (const int status = metro::LoadGameData(o, dataDir, o.replayFile.empty())) return status;
    }
    std::jthread sounds;  // joined before the scene is built, or when leaving early
    if (scene == "Menu") sounds = std::jthread(&MakeMenuSounds);
    metro::DesktopSession session;
    metro::DesktopSession::Config config;
    config.width = o.width;
    config.height = o.height;
    config.fullscreen = o.fullscreen;
    config.offscreen = !o.screenshot.empty();
    config.authoring = o.authoring;
    config.reportFirstFrame = o.reportFirstFrame;
    std::string error;
    if (!session.Open(config, error)) {
        std::fprintf(stderr, "metrocab: %s\n", error.c_str());
        return 1;
    }
    // Screenshots are silent; the game tries the sound device and else runs silent.
    std::unique_ptr<metro::SoundCheckLog> sound_check;
    if (!o.eventsFile.empty()) {
        sound_check = metro::SoundCheckLog::Open(o.eventsFile, error);
        if (!sound_check) {
            std::fprintf(stderr, "metrocab: %s\n", error.c_str());
            return 1;
        }
        eng::Telemetry::SetSink(sound_check.get());
        if (o.screenshot.empty()) sound_check->InstallAudio();
    } else if (o.screenshot.empty()) {
        eng::OpenAlAudioBackend::Install();
    }
    eng::AudioDecoder::Install(std::make_unique<eng::StbVorbisDecoder>());

    // The window follows the fullscreen setting (read with the progress as the scene starts)
    // unless --fullscreen asked for it already.
    std::unique_ptr<metro::FullscreenSetting> fullscreen_setting;
    if (!config.offscreen)
        fullscreen_setting = std::make_unique<metro::FullscreenSetting>(session.window());
    if (sounds.joinable()) sounds.join();
    if (!o.replayFile.empty()) playback.Start();
    // The player's rides are recorded into the save folder (not a replay, not a picture).
    std::unique_ptr<metro::RideRecording> recording;
    if (o.replayFile.empty() && o.screenshot.empty() && scene != metro::kRenderCheckScene)
        recording = std::make_unique<metro::RideRecording>(
            o.saveDir.empty() ? eng::FilePrefsStore::DefaultDirectory() : o.saveDir);
    // WATCH REPLAY on the ride review plays those recordings in the window.
    std::unique_ptr<metro::RideReplayWatch> watch;
    if (recording) watch = std::make_unique<metro::RideReplayWatch>(*recording, dataDir);
    std::unique_ptr<metro::ReviewWhenRideEnds> review;
    if (o.review) review = std::make_unique<metro::ReviewWhenRideEnds>();
    if (recording && o.seed) recording->SeedRidesFrom(*o.seed);
    metro::SeedStartScene(o);
    eng::SceneManager::LoadSceneImmediate(scene);
    if (const int status = metro::PrepareStartScene(o)) return status;
    int status = 0;
    if (o.frames > 0) {
        for (int i = 0; i < o.frames && !session.shouldClose(); ++i) session.StepAndRender(runtime);
        if (!o.screenshot.empty()) {
            if (session.Screenshot(o.screenshot, error)) {
                std::printf("metrocab: wrote %s (%dx%d, %d frames)\n", o.screenshot.c_str(),
                            session.pictureWidth(), session.pictureHeight(), o.frames);
            } else {
                std::fprintf(stderr, "metrocab: %s\n", error.c_str());
                status = 1;
            }
        }
    } else {
        session.RunInteractive(runtime);
    }
    watch.reset();  // the player's save back first, if the window closed during a playback
    recording.reset();
    eng::PlayerPrefs::Save();
    eng::AudioBackend::Install(nullptr);  // closes the sound device
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    metro::MetrocabOptions options;
    std::string error;
    switch (metro::ParseMetrocabOptions(argc, argv, options, error)) {
        case metro::MetrocabParse::Help:
            std::fputs(metro::MetrocabUsage(), stdout);
            PrintControls();
            return 0;
        case metro::MetrocabParse::Version:
            return metro::PrintVersion("metrocab");
        case metro::MetrocabParse::Error:
            std::fprintf(stderr, "metrocab: %s (try --help)\n", error.c_str());
            return 2;
        case metro::MetrocabParse::Run:
            break;
    }
    if (!options.checkNotBlank.empty()) return CheckNotBlank(options.checkNotBlank);
    if (!options.compareFirst.empty()) return ComparePictureFiles(options);
    RegisterScenes();
    if (options.listScenes) {
        for (const char* name : kKnownScenes)
            if (eng::SceneManager::IsRegistered(name)) std::printf("%s\n", name);
        return 0;
    }
    return Run(options);
}
