// The JSON reader: what it reads writes back and reads back the same, its strings are valid
// UTF-8, and a refusal names a place inside the text.
#include <cstdint>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Utf8.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// Walks the value depth first. Items() and Members() are called whatever the kind of v, and the
// recursion ends at values where both are empty.
void CheckStrings(const eng::Json& v) {
    if (v.IsString()) FUZZ_CHECK(eng::IsValidUtf8(v.AsString()), "a string read as invalid UTF-8");
    for (const eng::Json& item : v.Items()) CheckStrings(item);
    for (const eng::Json::Member& m : v.Members()) {
        FUZZ_CHECK(eng::IsValidUtf8(m.first), "a member name read as invalid UTF-8");
        CheckStrings(m.second);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::JsonError error;
    std::optional<eng::Json> value = eng::Json::Parse(text, error);
    if (!value) {
        // Places count from 1, so a line or column of 0 fails here.
        FUZZ_CHECK(error.line >= 1 && error.column >= 1, error.ToString());
        FUZZ_CHECK(!error.message.empty(), "a refusal without a reason");
        FUZZ_CHECK(error.message.find('\n') == std::string::npos, error.message);
        return 0;
    }
    CheckStrings(*value);
    const std::string written = value->Dump();
    eng::JsonError again;
    std::optional<eng::Json> back = eng::Json::Parse(written, again);
    // Has to come before the uses of *back: the check aborts first, while reading an empty
    // optional is undefined.
    FUZZ_CHECK(back.has_value(), "its own text does not read: " + again.ToString());
    FUZZ_CHECK(*back == *value, "what was written reads back different");
    // Equal values do not by themselves prove equal text, so the two dumps are also compared byte
    // for byte.
    FUZZ_CHECK(back->Dump() == written, "the text is not stable");
    return 0;
}
