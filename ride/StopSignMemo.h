#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/FloatBits.h"
#include "ride/TrackAhead.h"

namespace metro {

class Station;

// The last distances along the rails to stop signs, with everything each was worked out
// from: the head's place on the track to the last bit, the station and its direction, and
// the world stamps of the pieces and the sign involved. The strip map and the stop aid ask
// for the same sign from the same place in one frame, and a standing train asks again frame
// after frame; an answer is given again only when nothing it came from has changed.
class StopSignMemo {
public:
    struct Key {
        TrackAhead::Head head;
        const Station* station = nullptr;
        bool st_revers = false;
        std::array<std::uint64_t, 3> stamps{};  // the station's piece, its sign, the head's piece
    };

    // The answer kept for the key: `distance` is written only when the sign was found.
    bool Find(const Key& key, bool& found, float& distance) const {
        for (const Entry& e : entries_)
            if (e.used && Same(e.key, key)) {
                found = e.found;
                if (found) distance = e.distance;
                return true;
            }
        return false;
    }
    void Keep(const Key& key, bool found, float distance) {
        entries_[next_] = {key, true, found, distance};
        next_ = (next_ + 1) % entries_.size();
    }

private:
    struct Entry {
        Key key;
        bool used = false;
        bool found = false;
        float distance = 0.0f;
    };
    static bool Same(eng::Vector3 a, eng::Vector3 b) {
        return eng::SameBits(a.x, b.x) && eng::SameBits(a.y, b.y) && eng::SameBits(a.z, b.z);
    }
    static bool Same(const Key& a, const Key& b) {
        const TrackAhead::Head &h = a.head, &g = b.head;
        return a.station == b.station && a.st_revers == b.st_revers && a.stamps == b.stamps &&
               Same(h.position, g.position) && Same(h.target, g.target) &&
               h.target_index == g.target_index && h.node == g.node && h.next == g.next &&
               h.prev == g.prev && h.revers == g.revers && h.next_revers == g.next_revers;
    }

    std::array<Entry, 4> entries_{};
    std::size_t next_ = 0;
};

}  // namespace metro
