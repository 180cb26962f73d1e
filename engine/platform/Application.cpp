/*
 * Holds the application-wide settings in one lazily built state object that the static accessors
 * read and write. The setters only store: a sleep timeout or a quit request takes effect when
 * other code reads it back, and a quit request stays set until it is cancelled. URLs go through
 * one shared syntax check, which alone answers CanOpenURL and stands in front of the installed
 * opener in OpenURL. The state has no lock of its own.
 */
#include "engine/platform/Application.h"

#include <utility>

#include "engine/backends/null/RecordingUrlOpener.h"
#include "engine/core/Log.h"
#include "engine/core/RemoteText.h"

namespace eng {

namespace {
struct AppState {
    std::string identifier{Application::kDefaultIdentifier};
    std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
    int sleepTimeout = Application::SystemSetting;
    bool quit = false;
};
AppState& State() {
    static AppState state;
    return state;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Why the URL is refused, or null when it is a URL: a scheme (a letter, then letters,
// digits, '+', '-', '.'), a ':', and no control characters.
const char* UrlProblem(std::string_view url) {
    if (url.empty()) return "empty URL";
    std::size_t colon = url.find(':');
    // A colon at index 0 would mean an empty scheme. "a/b:c" gets past this test and is refused at
    // the '/' in the loop below.
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return "no scheme";
    for (char c : url.substr(0, colon)) {
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return "no scheme";
    }
    for (char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused here.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "control characters";
    }
    return nullptr;
}
}  // namespace

const std::string& Application::identifier() {
    return State().identifier;
}

void Application::SetIdentifier(std::string identifier) {
    State().identifier = std::move(identifier);
}

bool Application::CanOpenURL(std::string_view url) {
    return UrlProblem(url) == nullptr;
}

bool Application::OpenURL(std::string_view url) {
    if (const char* problem = UrlProblem(url)) {
        Log::Warning("Application.OpenURL: refused '" + RemoteText::ForLog(url) + "' (" + problem +
                     ")");
        return false;
    }
    return State().opener->Open(url);
}

void Application::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
    // Null installs a fresh RecordingUrlOpener, so the pointer is never null and urlOpener() can
    // dereference it. The previous opener is destroyed here, which ends references handed out
    // earlier.
    State().opener = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

UrlOpener& Application::urlOpener() {
    return *State().opener;
}

int Application::sleepTimeout() {
    return State().sleepTimeout;
}

void Application::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

void Application::Quit() {
    State().quit = true;
}

bool Application::quitRequested() {
    return State().quit;
}

void Application::CancelQuit() {
    State().quit = false;
}

RuntimePlatform Application::platform() {
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#elif defined(__linux__)
    return RuntimePlatform::Linux;
#else
    return RuntimePlatform::Other;
#endif
}

}  // namespace eng
