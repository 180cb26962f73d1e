#pragma once
#include <string_view>

namespace metro {

// A saved whole number brought into lo..hi. A stored number outside the range is clamped
// into it, with a warning that names the key; a missing key takes the fallback (brought
// into the range without a warning). A store edited by hand or damaged may hold anything.
int LoadClamped(std::string_view key, int fallback, int lo, int hi);

}  // namespace metro
