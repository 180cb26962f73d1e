#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/RuntimePlatform.h"
#include "engine/platform/UrlOpener.h"

namespace eng {

// The running application: its identifier, opening URLs, screen sleep, quitting.
class Application {
public:
    static constexpr std::string_view kDefaultIdentifier = "com.studio.metrocab";
    // Values of sleepTimeout besides a number of seconds.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    // The reverse-domain identifier of the app ("com.studio.metrocab").
    static const std::string& identifier();
    static void SetIdentifier(std::string identifier);

    // Opens the URL with the installed opener. A URL must start with a scheme
    // ("https:", "market:"): anything else (empty, a path, "-x") is refused with a
    // warning and returns false. Until an opener is installed, a RecordingUrlOpener
    // keeps the URLs and opens nothing.
    static bool OpenURL(std::string_view url);
    // Whether OpenURL would hand the URL over rather than refuse it.
    static bool CanOpenURL(std::string_view url);
    static void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
    static UrlOpener& urlOpener();

    // How long the screen may stay idle before it dims: seconds, NeverSleep or
    // SystemSetting (the default). The window backend applies it.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // Asks the main loop to end after the current frame.
    static void Quit();
    static bool quitRequested();
    static void CancelQuit();

    static RuntimePlatform platform();
};

}  // namespace eng
