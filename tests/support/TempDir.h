#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace metro::testing {

// A fresh, uniquely named directory under the system's temporary folder, removed with
// everything in it when the test ends. Unique names keep two test runs at once (a release
// and a sanitizer build, say) from sharing a save.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const char* prefix = "metrocab-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string str() const { return path.string(); }
};

}  // namespace metro::testing
