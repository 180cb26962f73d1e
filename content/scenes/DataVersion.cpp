/*
 * Chains one CRC-32 through lines.json and then the sorted rail files, so that names, contents and
 * order all count; a file that can't be opened ends it with 0.
 */
#include "content/scenes/DataVersion.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/platform/Crc32.h"

namespace metro::content {

namespace {

bool AddFile(const std::filesystem::path& file, std::uint32_t& crc) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The name goes in too, so moving a rail file to another template changes the version.
    const std::string name = file.filename().string();
    crc = eng::Crc32({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}, crc);
    crc = eng::Crc32({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, crc);
    return true;
}

}  // namespace

std::uint32_t DataVersion(const std::string& dir) {
    const std::filesystem::path root(dir);
    std::uint32_t crc = 0;
    if (!AddFile(root / "lines.json", crc)) return 0;
    std::vector<std::filesystem::path> rails;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / "rails", ec))
        if (entry.path().extension() == ".json") rails.push_back(entry.path());
    // A rails folder that can't be opened leaves the loop empty, so the failure shows only here.
    if (ec) return 0;
    // Directory order is unspecified and a chained CRC depends on order; sorting gives equal
    // folders equal results.
    std::sort(rails.begin(), rails.end());
    for (const auto& file : rails)
        if (!AddFile(file, crc)) return 0;
    // 0 is kept for failure, so a real CRC of 0 becomes 1.
    return crc == 0 ? 1 : crc;
}

}  // namespace metro::content
