/*
 * Finds a length by the array's address, size and both indices, not its contents; a miss
 * overwrites the four slots in turn.
 */
#include "ride/TrackLengths.h"

#include "ride/TrackAhead.h"

namespace metro {

float TrackLengths::Along(const std::vector<eng::Vector3>& w, int a, int b) {
    for (const Entry& e : entries_)
        if (e.points == w.data() && e.count == w.size() && e.a == a && e.b == b) return e.length;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    e = Entry{w.data(), w.size(), a, b, TrackAhead::Along(w, a, b)};
    return e.length;
}

}  // namespace metro
