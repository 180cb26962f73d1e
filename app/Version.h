#pragma once
#include <cstdio>

// The game's version, from the project's CMake version.
#ifndef METRO_VERSION
#define METRO_VERSION "unknown"
#endif

namespace metro {

inline constexpr const char* kMetroVersion = METRO_VERSION;

// What every executable prints for --version: its name and the game's version.
inline int PrintVersion(const char* program) {
    std::printf("%s %s\n", program, kMetroVersion);
    return 0;
}

}  // namespace metro
