/*
 * Chooses the data folder at run time: the installed one if it holds lines.json, otherwise the
 * folder compiled in as METRO_DATA_DIR.
 */
#include "track/DefaultDataDir.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/ExecutableLocation.h"

#ifndef METRO_DATA_DIR
#define METRO_DATA_DIR "data"
#endif
#ifndef METRO_INSTALLED_DATA_DIR
#define METRO_INSTALLED_DATA_DIR "../share/metrocab"
#endif

namespace metro {

std::string InstalledDataDir(const std::string& executableDir) {
    if (executableDir.empty()) return {};
    namespace fs = std::filesystem;
    const fs::path dir = (fs::path(executableDir) / METRO_INSTALLED_DATA_DIR).lexically_normal();
    std::error_code ec;
    // This overload reports through ec instead of throwing, so a path that can't be examined
    // counts as not installed.
    return fs::is_regular_file(dir / "lines.json", ec) ? dir.string() : std::string();
}

std::string DefaultDataDir() {
    const std::string installed = InstalledDataDir(eng::ExecutableDirectory());
    return installed.empty() ? std::string(METRO_DATA_DIR) : installed;
}

}  // namespace metro
