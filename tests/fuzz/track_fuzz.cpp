// The rails and lines loaders: an accepted file writes back and reads back the same; a
// refused one is named by file, with a line inside the text and a one-line reason.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "tests/fuzz/FuzzCheck.h"
#include "track/TrackStorage.h"

namespace {

// Both reads of the catalogue take the same counts; with different ones the second read could
// refuse what the first accepted.
const metro::TemplateCounts kCounts{2, 5};

// Counts the line breaks plus one, so an empty text has one line and the place after a final line
// break is still inside the text.
int Lines(std::string_view text) {
    int n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

void CheckRefusal(const metro::DataError& e, const char* file, std::string_view text) {
    FUZZ_CHECK(e.file == file, e.ToString());
    FUZZ_CHECK(e.line >= 0 && e.line <= Lines(text), e.ToString());
    FUZZ_CHECK(!e.message.empty(), e.ToString());
    FUZZ_CHECK(e.ToString().find('\n') == std::string::npos, e.ToString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The chooser byte must exist; without this return, size - 1 would wrap around for an empty
    // input. Only the lowest bit of that byte counts: '1' (0x31) picks the rails and '0' (0x30)
    // the lines.
    if (size < 1) return 0;
    // The first byte chooses the loader; the rest is the file.
    const bool rails = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* file = rails ? "rails/Piece.json" : "lines.json";
    eng::JsonError je;
    std::optional<eng::Json> json = eng::Json::Parse(text, je);
    if (!json) return 0;  // the reader's own target covers syntax
    metro::DataError error;
    if (rails) {
        metro::RailData r;
        if (!metro::TrackStorage::FromJson(*json, file, r, error)) {
            CheckRefusal(error, file, text);
            return 0;
        }
        const std::string written = metro::TrackStorage::ToJson(r).Dump();
        metro::RailData back;
        FUZZ_CHECK(metro::TrackStorage::FromJson(*eng::Json::Parse(written, je), file, back, error),
                   error.ToString());
        // The fields are compared one by one, so a field added to RailData is not covered until it
        // is listed here.
        FUZZ_CHECK(back.DirectWayPoints == r.DirectWayPoints &&
                       back.ReversWayPoints == r.ReversWayPoints && back.log == r.log &&
                       back.way_length == r.way_length,
                   "rails read back different");
        return 0;
    }
    metro::SubwayData d;
    if (!metro::TrackStorage::FromJson(*json, file, kCounts, d, error)) {
        CheckRefusal(error, file, text);
        return 0;
    }
    // Both limits themselves are allowed. A NaN coordinate makes the comparisons false and so
    // fails the check as well.
    for (const metro::LineInfo& line : d.Lines)
        for (const auto& n : line.Nodes)
            for (int i = 0; i < 3; ++i)
                FUZZ_CHECK(n.position[i] >= -metro::TrackLimits::kWorld &&
                               n.position[i] <= metro::TrackLimits::kWorld,
                           "a position outside the world was accepted");
    const std::string written = metro::TrackStorage::ToJson(d).Dump();
    metro::SubwayData back;
    FUZZ_CHECK(
        metro::TrackStorage::FromJson(*eng::Json::Parse(written, je), file, kCounts, back, error),
        error.ToString());
    FUZZ_CHECK(back == d, "the catalogue reads back different");
    return 0;
}
