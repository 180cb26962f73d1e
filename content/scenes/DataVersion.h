#pragma once
#include <cstdint>
#include <string>

namespace metro::content {

// A fingerprint of the ride data in a data folder (lines.json and rails/*.json): two builds
// with the same data ride the same lines, so a recorded ride is only played back on data
// with the same fingerprint. 0 when the folder cannot be read.
std::uint32_t DataVersion(const std::string& dir);

}  // namespace metro::content
