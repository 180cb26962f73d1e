/*
 * Resolves the /proc/self/exe link and returns its parent folder, or an empty string when the link
 * cannot be read.
 */
#include "engine/platform/ExecutableLocation.h"

#include <filesystem>
#include <system_error>

namespace eng {

std::string ExecutableDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

}  // namespace eng
