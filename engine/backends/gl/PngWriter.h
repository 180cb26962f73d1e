#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng::gl {

// RGBA8 pixels (top row first) as PNG file bytes; empty when the sizes disagree.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);
// Writes the PNG to a file, replacing it. False with the reason in `error`.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error);

}  // namespace eng::gl
