#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

// Layers 0..31 and 32-bit masks of them. Every GameObject is on one layer; cameras draw,
// lights light and ray casts hit the objects whose layer bit is in their mask.
//
// Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" have
// fixed names; the others (3, 6..31) can be named by the game, process-wide.
class LayerMask {
public:
    static constexpr std::uint32_t Everything = 0xFFFFFFFFu;
    static constexpr std::uint32_t Nothing = 0u;

    // The mask bit of a layer; 0 for a number outside 0..31.
    static constexpr std::uint32_t Bit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    }
    static constexpr bool Contains(std::uint32_t mask, int layer) {
        return (mask & Bit(layer)) != 0;
    }

    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name, empty when it has none (or the number is outside 0..31).
    static const std::string& LayerToName(int layer);
    // Names one of the free layers (3, 6..31); an empty name clears it. Refuses (false, with
    // a warning) the fixed layers, numbers outside 0..31 and a name another layer has.
    static bool SetLayerName(int layer, std::string_view name);
    // The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace eng
