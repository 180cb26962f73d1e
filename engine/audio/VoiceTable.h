#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// A backend's voices: one record V per voice, found by its id. An id is the slot index + 1 in
// the low bits and the slot's generation above, so the id of a destroyed voice never reaches
// the voice that reuses its slot, and 0 is never a voice. Slots are reused: once the table
// has held as many voices as are alive at once, creating and destroying voices allocates
// nothing.
template <class V>
class VoiceTable {
public:
    static constexpr int kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;

    explicit VoiceTable(std::size_t room = 64) {
        slots_.reserve(room);
        free_.reserve(room);
    }

    // A new voice holding `record`; 0 when every id is taken.
    AudioVoice Create(V record = V{}) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kIndexMask) return 0;
            slots_.emplace_back();
            index = std::uint32_t(slots_.size() - 1);
        }
        Slot& s = slots_[index];
        s.used = true;
        s.generation = (s.generation + 1) & kGenerationMask;
        if (s.generation == 0) s.generation = 1;
        s.record = std::move(record);
        return (s.generation << kIndexBits) | (index + 1);
    }

    // Forgets the voice and resets its record; false when there is no such voice.
    bool Destroy(AudioVoice voice) {
        if (!Find(voice)) return false;
        const std::uint32_t index = (voice & kIndexMask) - 1;
        slots_[index].used = false;
        slots_[index].record = V{};
        free_.push_back(index);
        return true;
    }

    V* Find(AudioVoice voice) {
        const std::uint32_t index = voice & kIndexMask;
        if (index == 0 || index > slots_.size()) return nullptr;
        Slot& s = slots_[index - 1];
        return s.used && s.generation == (voice >> kIndexBits) ? &s.record : nullptr;
    }
    const V* Find(AudioVoice voice) const { return const_cast<VoiceTable*>(this)->Find(voice); }

    // Voices alive.
    std::size_t size() const { return slots_.size() - free_.size(); }

    // Calls `visit(record)` for every voice alive, in slot order.
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (Slot& s : slots_)
            if (s.used) visit(s.record);
    }

private:
    struct Slot {
        V record{};
        std::uint32_t generation = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace eng
