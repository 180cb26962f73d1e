/*
 * Maps layer names to numbers and masks through one process-wide table of 32 names. SetLayerName()
 * keeps non-empty names unique, which is why NameToLayer() can stop at its first match.
 */
#include "engine/gfx/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

// Must list the same layers that Names() fills in, or a built-in name could be changed.
constexpr bool Fixed(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would find layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    // Static, because the caller receives a reference that must outlive the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? Names()[std::size_t(layer)] : none;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32 || Fixed(layer)) {
        Log::Warning("Layer " + std::to_string(layer) + " can't be renamed");
        return false;
    }
    const int existing = NameToLayer(name);
    // Giving a layer its own name again is allowed. An empty name finds -1 here, so any number of
    // layers can be cleared.
    if (existing >= 0 && existing != layer) {
        Log::Warning("Layer name '" + std::string(name) + "' is already used by layer " +
                     std::to_string(existing));
        return false;
    }
    Names()[std::size_t(layer)] = name;
    return true;
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name becomes -1, for which Bit() is 0. "Default" and "Water" give 1 | 16 = 17.
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace eng
