#pragma once
#include <string_view>

namespace eng {

// What the game asks of the page around it (web/pre.js defines the page's side).
class WebPage {
public:
    // Copies the save folder to IndexedDB (at once, or right after a copy in progress).
    static void PersistSave();
    // Hands one JSON line of game events to the page, when the page asked for them.
    static void ReportEvent(std::string_view line);
    // Whether the page asked for the game's events (its test switch).
    static bool WantsEvents();
    // Tells the page the game is up and drawing (it hides its loading screen).
    static void Started();
    // Shows a problem that stops the game on the page itself, not only in the console.
    static void ShowFatal(std::string_view message);
    // Opens a URL in a new browsing context, with no way back to the game's page.
    static bool OpenWindow(std::string_view url);
};

}  // namespace eng
