// metrocab as a web page: the same game and frame loop as on the desktop, in a canvas.
// The page (web/shell.html, web/pre.js) reads the save back from IndexedDB before main runs
// and passes its query string as the command line (?line=1&pref=gold%3D100).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/GameStart.h"
#include "app/MetrocabOptions.h"
#include "app/Version.h"
#include "app/WebTestProbe.h"
#include "content/audio/Announcer.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/SettingsUi.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/openal/OpenAlAudioBackend.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "engine/backends/stb/StbVorbisDecoder.h"
#include "engine/backends/web/FetchHttpBackend.h"
#include "engine/backends/web/IdbPrefsStore.h"
#include "engine/backends/web/WebCanvas.h"
#include "engine/backends/web/WebPage.h"
#include "engine/backends/web/WebVibrator.h"
#include "engine/backends/web/WindowUrlOpener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Http.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Telemetry.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/Vibration.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace {

// Where the page's files put the game's data and fonts (web/WebPage.cmake).
constexpr const char* kDataDir = "/data";
constexpr const char* kFontDir = "/fonts";

class WebGame : public metro::FrameHost {
public:
    bool Open(std::string& error) {
        canvas_ = eng::WebCanvas::Open("#canvas", error);
        if (!canvas_) return false;
        if (!eng::gl::LoadGl(nullptr, error)) return false;
        renderer_ = std::make_unique<eng::gl::GlRenderer>();
        eng::gl::GlRenderer::Settings settings;
        settings.fontDirectory = kFontDir;
        if (!renderer_->Initialize(settings, error)) return false;
        renderer_->SetReleaseUploadedCopies(true);  // the one renderer of the page
        return true;
    }
    void SetAuthoring(bool on) { renderer_->SetAuthoringView(on); }

    void Start(eng::Runtime& runtime) {
        runtime_ = &runtime;
        loop_ = std::make_unique<metro::FrameLoop>(*this, runtime);
    }

    // One animation frame of the browser.
    void Frame() {
        const double now = eng::WebCanvas::Now();
        // The time the page was hidden (no animation frames) is not caught up on, and the
        // picture is drawn afresh.
        if (canvas_->TakeWasHidden()) {
            loop_->ResetClock(now);
            loop_->InvalidatePicture();
        }
        const metro::FrameLoop::Result frame = loop_->Frame(now);
        if (frame.drew && !started_) {
            started_ = true;
            eng::WebPage::Started();
        }
        // A page cannot close itself: quitting keeps the progress and the game goes on.
        if (eng::Application::quitRequested()) {
            eng::PlayerPrefs::Save();
            eng::Application::CancelQuit();
        }
    }

    void Poll() override { canvas_->PollEvents(); }
    void AfterStep() override {
        if (eng::Input::GetKeyDown(eng::KeyCode::F1))
            renderer_->SetAuthoringView(!renderer_->authoringView());
    }
    void Render() override {
        renderer_->Render(canvas_->framebufferWidth(), canvas_->framebufferHeight());
    }
    bool Visible() const override { return canvas_->visible(); }
    // An animation frame that draws nothing leaves the canvas showing the last picture.
    std::optional<std::uint64_t> PictureDigest() override {
        return renderer_->PictureDigest(canvas_->framebufferWidth(), canvas_->framebufferHeight());
    }

private:
    std::unique_ptr<eng::WebCanvas> canvas_;
    std::unique_ptr<eng::gl::GlRenderer> renderer_;
    std::unique_ptr<metro::FrameLoop> loop_;
    eng::Runtime* runtime_ = nullptr;
    bool started_ = false;
};

// The game's events for the page's tests, one JSON line each (as the simulator writes them).
void WriteEvent(void*, std::string_view line) {
    eng::WebPage::ReportEvent(line);
}

// Lives for the whole page: main returns to the browser, which then calls Frame.
struct Page {
    eng::Runtime runtime;
    WebGame game;
    eng::JsonLinesSink events{&WriteEvent, nullptr};
};
Page* page = nullptr;

void OnAnimationFrame(void*) {
    page->game.Frame();
}

int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "metrocab: %s\n", message.c_str());
    eng::WebPage::ShowFatal(message);
    return status;
}

// Options that belong to the desktop's window and files have no meaning in a page.
std::string DesktopOnly(const metro::MetrocabOptions& o) {
    if (!o.saveDir.empty()) return "save";
    if (!o.dataDir.empty()) return "data";
    if (!o.screenshot.empty()) return "screenshot";
    if (o.frames > 0) return "frames";
    if (o.fullscreen) return "fullscreen";
    if (o.listScenes) return "list-scenes";
    if (!o.checkNotBlank.empty()) return "check-not-blank";
    if (!o.replayFile.empty()) return "replay";
    if (o.review) return "review";
    if (!o.eventsFile.empty()) return "events";
    return {};
}

}  // namespace

// The page calls this when it is being left (pagehide): the progress is written out while
// there is still time.
extern "C" EMSCRIPTEN_KEEPALIVE void metrocab_page_hidden() {
    if (page) eng::PlayerPrefs::Save();
}

// The browser tests' questions (see WebTestProbe), answered only behind the page's test switch.
extern "C" EMSCRIPTEN_KEEPALIVE const char* metrocab_query(const char* what) {
    static std::string answer;
    answer = page && eng::WebPage::WantsEvents() && what ? metro::QueryWebTestProbe(what) : "null";
    return answer.c_str();
}

int main(int argc, char** argv) {
    metro::MetrocabOptions options;
    std::string error;
    switch (metro::ParseMetrocabOptions(argc, argv, options, error)) {
        case metro::MetrocabParse::Help:
            std::fputs(metro::MetrocabUsage(), stdout);
            return 0;
        case metro::MetrocabParse::Version:
            return metro::PrintVersion("metrocab");
        case metro::MetrocabParse::Error:
            return Fail("the page's address: " + error, 2);
        case metro::MetrocabParse::Run:
            break;
    }
    if (const std::string option = DesktopOnly(options); !option.empty())
        return Fail("the page's address: '" + option + "' is a desktop option", 2);

    metro::content::RegisterScenes();
    const std::string scene = options.StartScene();
    if (!eng::SceneManager::IsRegistered(scene))
        return Fail("scene '" + scene + "' is not available in this build", 3);

    eng::PlayerPrefs::SetStore(std::make_unique<eng::IdbPrefsStore>());
    eng::Http::SetBackend(std::make_unique<eng::FetchHttpBackend>());
    eng::Application::SetUrlOpener(std::make_unique<eng::WindowUrlOpener>());
    eng::Texture2D::SetDecoder(std::make_unique<eng::StbImageDecoder>());
    // Phones' browsers can buzz: the settings then offer VIBRATION.
    if (eng::WebVibrator::Supported()) {
        eng::Vibration::SetVibrator(std::make_unique<eng::WebVibrator>());
        metro::content::VibrationAvailable = [] { return eng::Vibration::Available(); };
    }
    metro::ApplyStartOptions(options);

    page = new Page();
    if (eng::WebPage::WantsEvents()) eng::Telemetry::SetSink(&page->events);
    if (const int status = metro::LoadGameData(options, kDataDir)) {
        eng::WebPage::ShowFatal("the game's data could not be read (see the console)");
        return status;
    }
    if (!page->game.Open(error)) return Fail(error, 1);
    page->game.SetAuthoring(options.authoring);
    // Web Audio starts silent until the player's first touch or key (the browser's rule);
    // emscripten's OpenAL resumes it then.
    eng::OpenAlAudioBackend::Install();
    eng::AudioDecoder::Install(std::make_unique<eng::StbVorbisDecoder>());
    // The station announcements are served beside the page, fetched a line at a time.
    metro::content::Announcer::SetFromPage(true);

    metro::SeedStartScene(options);
    eng::SceneManager::LoadSceneImmediate(scene);
    if (const int status = metro::PrepareStartScene(options)) {
        eng::WebPage::ShowFatal(
            "the page's address asks for a start the game cannot make "
            "(see the console)");
        return status;
    }
    page->game.Start(page->runtime);
    // 0: the browser's animation frames (vsync, and none while the page is hidden).
    emscripten_set_main_loop_arg(&OnAnimationFrame, nullptr, 0, false);
    return 0;
}
