/*
 * Decides per frame whether a sprite is drawn as usual, baked or copied from a layer; it only
 * keeps records and draws nothing. BeginFrame has to run before the frame's Place calls, since it
 * drops stale bakes and turns this frame's seen keys into the previous frame's.
 */
#include "engine/backends/gl/SpriteBakes.h"

#include <algorithm>

namespace eng::gl {

namespace {
// At most this many bakes; more sprites than that draw as usual.
constexpr std::size_t kMaxBakes = 256;
}  // namespace

SpriteBakes::SpriteBakes() {
    bakes_.reserve(kMaxBakes);
    seen_.reserve(kMaxBakes);
    seenBefore_.reserve(kMaxBakes);
}

void SpriteBakes::BeginFrame() {
    // Runs before the counter moves, so frame_ is still the last frame: with frame_ at 7, a bake
    // drawn on 7 stays and one from 6 goes.
    std::erase_if(bakes_, [&](const Bake& b) { return b.lastDrawn < frame_; });
    ++frame_;
    seenBefore_.swap(seen_);
    seen_.clear();
}

void SpriteBakes::Clear() {
    bakes_.clear();
    seen_.clear();
    seenBefore_.clear();
}

SpriteBakes::Use SpriteBakes::Place(std::uint64_t key, const Box& box, int& layer) {
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return Use::Draw;
    for (Bake& b : bakes_)
        if (b.key == key) {
            b.lastDrawn = frame_;
            layer = b.layer;
            return Use::Ready;
        }
    const bool steady = std::any_of(seenBefore_.begin(), seenBefore_.end(),
                                    [&](const Seen& s) { return s.key == key; });
    if (steady && bakes_.size() < kMaxBakes) {
        for (int l = 0; l < kLayers; ++l) {
            const bool room = std::none_of(bakes_.begin(), bakes_.end(), [&](const Bake& b) {
                return b.layer == l && Overlap(b.box, box);
            });
            if (!room) continue;
            bakes_.push_back({key, box, l, frame_});
            layer = l;
            return Use::Bake;
        }
    }
    // A steady sprite that found no room is noted too, so it tries again next frame.
    if (seen_.size() < kMaxBakes) seen_.push_back({key, frame_});
    return Use::Draw;
}

}  // namespace eng::gl
