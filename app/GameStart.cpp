/*
 * Carries the start options into the game in stages: saved values and the chosen ride first, then
 * the track data and services, then the seed, and last the screen, camera and driver of the loaded
 * scene. Options whose limits depend on loaded data are checked here, because parsing cannot know
 * them. The stages that can fail print one line and return a status: 3 for data that does not
 * load, 2 for an option that does not fit.
 */
#include "app/GameStart.h"

#include <cmath>
#include <cstdio>

#include "content/scenes/ApproachDriver.h"
#include "content/scenes/GameData.h"
#include "content/scenes/SettingsUi.h"
#include "content/services/PrivacyScreens.h"
#include "content/services/ServicesContent.h"
#include "content/stations/StartViewpoint.h"
#include "engine/core/Random.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "rules/StaticData.h"
#include "track/DataError.h"

namespace metro {

void ApplyStartOptions(const MetrocabOptions& o) {
    for (const auto& [key, value] : o.prefs) eng::PlayerPrefs::SetInt(key, value);
    if (o.level > 0 || o.line > 0) {
        // Straight into a ride: progress comes from the store, the ride from the options.
        StaticData::Reset();
        StaticData::CurrentLevel = o.level;
        StaticData::CurrentLine = o.level > 0 ? 1 : o.line;
    }
}

int LoadGameData(const MetrocabOptions& o, const std::string& dataDir, bool withServices) {
    DataError dataError;
    if (!content::GameData::Load(dataDir, dataError)) {
        std::fprintf(stderr, "metrocab: %s\n", dataError.ToString().c_str());
        return 3;
    }
    // The catalogue exists only after Load has succeeded, so this is the first place where --line
    // can be held against the real number of lines.
    const int lines = int(content::GameData::Catalogue()->Lines.size());
    if (o.line > lines) {
        std::fprintf(stderr,
                     "metrocab: option --line expects a line from 1 to %d, got '%d' (try --help)\n",
                     lines, o.line);
        return 2;
    }
    if (withServices) content::InstallServices(content::LoadServicesSettings(dataDir));
    return 0;
}

namespace {

int PlaceStartViewpoint(const MetrocabOptions& o) {
    if (o.view == MetrocabOptions::kRideView) return 0;
    const int viewpoints = content::StartViewpoint::ViewpointCount();
    if (viewpoints == 0) {
        std::fprintf(stderr, "metrocab: option --view needs a ride, and this scene has none\n");
        return 2;
    }
    // Viewpoints count from 0: with three of them, 0 to 2 pass and 3 is refused.
    if (o.view >= viewpoints) {
        std::fprintf(stderr,
                     "metrocab: option --view expects a viewpoint from 0 to %d or 'station', "
                     "got '%d' (try --help)\n",
                     viewpoints - 1, o.view);
        return 2;
    }
    eng::GameObject::Create("StartViewpoint")
        .AddComponent<content::StartViewpoint>([&](content::StartViewpoint& v) {
            // The option and the component each have their own constant for the station, so it is
            // translated here; a plain viewpoint number goes through as it is.
            v.view = o.view == MetrocabOptions::kStationView ? content::StartViewpoint::kStation
                                                             : o.view;
        });
    return 0;
}

}  // namespace

void SeedStartScene(const MetrocabOptions& o) {
    if (o.seed) eng::Random::InitState(*o.seed);
}

int PrepareStartScene(const MetrocabOptions& o) {
    if (o.open == "privacy" || o.open == "consent")
        content::OpenPrivacyScreen(o.open == "consent");
    else if (!o.open.empty())
        content::OpenMenuScreen(o.open);
    // A bad --view returns here, before any approach driver is created.
    if (const int status = PlaceStartViewpoint(o)) return status;
    // NaN stands for "no --approach given", since 0 and negative distances are real requests.
    if (!std::isnan(o.approach)) {
        if (content::StartViewpoint::ViewpointCount() == 0) {
            std::fprintf(stderr,
                         "metrocab: option --approach needs a ride, and this scene has none\n");
            return 2;
        }
        eng::GameObject::Create("ApproachDriver")
            .AddComponent<content::ApproachDriver>(
                [&](content::ApproachDriver& d) { d.stand_before = o.approach; });
    }
    return 0;
}

}  // namespace metro
