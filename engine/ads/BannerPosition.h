#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Vector2.h"

namespace eng {

// Where a banner ad sits on the screen.
enum class BannerPosition : std::uint8_t {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

constexpr std::string_view BannerPositionName(BannerPosition p) {
    constexpr std::string_view names[] = {"TopLeft",    "TopCenter",    "TopRight",   "Centered",
                                          "BottomLeft", "BottomCenter", "BottomRight"};
    return names[static_cast<int>(p)];
}

// The point of the screen the banner's matching corner or edge is pinned to, as fractions
// of the screen (0, 0 bottom left).
constexpr Vector2 BannerAnchor(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopLeft:
            return {0.0f, 1.0f};
        case BannerPosition::TopCenter:
            return {0.5f, 1.0f};
        case BannerPosition::TopRight:
            return {1.0f, 1.0f};
        case BannerPosition::Centered:
            return {0.5f, 0.5f};
        case BannerPosition::BottomLeft:
            return {0.0f, 0.0f};
        case BannerPosition::BottomCenter:
            return {0.5f, 0.0f};
        case BannerPosition::BottomRight:
            return {1.0f, 0.0f};
    }
    return {0.5f, 0.0f};
}

}  // namespace eng
