/*
 * Brings a number from the preferences into lo..hi for the caller; the stored number itself is not
 * corrected.
 */
#include "rules/LoadClamped.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace metro {

int LoadClamped(std::string_view key, int fallback, int lo, int hi) {
    if (!eng::PlayerPrefs::HasKey(key)) return fallback < lo ? lo : (fallback > hi ? hi : fallback);
    const int stored = eng::PlayerPrefs::GetInt(key, fallback);
    if (stored >= lo && stored <= hi) return stored;
    // Exactly one bound is broken here: with 1..10, a stored 37 gives 10 and a stored -4 gives 1.
    const int clamped = stored < lo ? lo : hi;
    eng::Log::Warning("Saved value " + std::to_string(stored) + " of '" + std::string(key) +
                      "' is outside " + std::to_string(lo) + ".." + std::to_string(hi) +
                      "; using " + std::to_string(clamped));
    return clamped;
}

}  // namespace metro
