#pragma once
#include <cstdint>
#include <string_view>

namespace eng {

// The full-screen kinds of ad: an interstitial, and a rewarded ad that pays the player for
// watching it to the end.
enum class AdFormat : std::uint8_t { Interstitial, Rewarded };

constexpr std::string_view AdFormatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

}  // namespace eng
