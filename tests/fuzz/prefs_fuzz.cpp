// The save's decoder and encoder, and its load from disk: decoded values encode and decode
// back the same; a damaged save on disk is set aside intact with one warning and the game
// starts from defaults.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/FilePrefsStore.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// The initializer of the static runs once, so the first call makes the folder and later calls, one
// or more for each input, return the same one.
const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable buffer;
        // afterwards the same string holds the path of the created folder.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "metrocab-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::PrefsStore::Values values;
    std::string problem;
    const bool ok = eng::FilePrefsStore::Decode(text, values, problem);
    if (ok) {
        const std::string encoded = eng::FilePrefsStore::Encode(values);
        eng::PrefsStore::Values back;
        FUZZ_CHECK(eng::FilePrefsStore::Decode(encoded, back, problem), problem);
        FUZZ_CHECK(back == values, "the values read back different");
        FUZZ_CHECK(eng::FilePrefsStore::Encode(back) == encoded, "the text is not stable");
    } else {
        // A refused save must not leave a part of its values behind, and it must say why.
        FUZZ_CHECK(values.empty() && !problem.empty(), "a refusal without a reason");
    }

    std::error_code ec;
    // A .corrupt copy left by the previous input could otherwise be taken for the result of this
    // one.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    eng::FilePrefsStore store(Folder().string());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load() opens the file.
    std::ofstream(store.path(), std::ios::binary) << text;
    eng::LogCapture log;
    const eng::PrefsStore::Values loaded = store.Load();
    // ok comes from Decode() on the same bytes, so the load from disk has to agree with the
    // decoder.
    if (ok) {
        FUZZ_CHECK(loaded == values && log.entries().empty(), "a good save did not load");
        return 0;
    }
    FUZZ_CHECK(loaded.empty(), "a damaged save gave values");
    // The second condition rules out entries of any other level beside the one warning.
    FUZZ_CHECK(log.Count(eng::LogLevel::Warning) == 1 && log.entries().size() == 1,
               "not exactly one warning");
    FUZZ_CHECK(Read(store.path() + ".corrupt") == text, "the damaged copy is not intact");
    FUZZ_CHECK(!std::filesystem::exists(store.path()), "the damaged save stayed in place");
    return 0;
}
