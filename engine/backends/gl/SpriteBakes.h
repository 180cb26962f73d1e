#pragma once
#include <cstdint>
#include <vector>

namespace eng::gl {

// Which sprites the interface draws from a picture of its own pixels (a "bake") instead of
// sampling their textures again every frame. A sprite shrunk or stretched on screen is
// sampled through its mipmaps or bilinearly, which costs a software renderer several texel
// reads a pixel; drawn once into a layer the size of the screen (at the very same pixels,
// so the same values come out) and copied from there one texel a pixel, it shows the same.
//
// A sprite is known by a key that sums up everything its pixels depend on (texture and its
// revision, sampling, corners, texel rectangles, colours) and by the pixels it covers. It is
// baked once it has drawn with the same key on two frames running (a lever being dragged,
// a fading panel, a needle keep changing and draw as before), where one of the layers has
// room: bakes in a layer never overlap (a sprite over another goes to the next layer), and
// one not drawn on a frame is forgotten.
class SpriteBakes {
public:
    static constexpr int kLayers = 3;
    struct Box {
        int x0, y0, x1, y1;  // pixels [x0, x1) × [y0, y1)
    };
    enum class Use : std::uint8_t {
        Draw,   // draw it from its texture as usual
        Bake,   // draw it into its layer first, then from there
        Ready,  // its layer holds it: draw it from there
    };

    SpriteBakes();
    // A new frame: bakes not drawn on the last one are forgotten.
    void BeginFrame();
    // What to do with a sprite of that key covering those pixels this frame, and in which
    // layer (0..kLayers-1) it is baked.
    Use Place(std::uint64_t key, const Box& box, int& layer);
    // Forgets every bake (the layers were made anew, e.g. for another picture size).
    void Clear();
    std::size_t count() const { return bakes_.size(); }

private:
    struct Bake {
        std::uint64_t key;
        Box box;
        int layer;
        std::int64_t lastDrawn;
    };
    struct Seen {
        std::uint64_t key;
        std::int64_t frame;
    };
    static bool Overlap(const Box& a, const Box& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }

    std::vector<Bake> bakes_;
    std::vector<Seen> seen_, seenBefore_;  // keys drawn unbaked this frame and the one before
    std::int64_t frame_ = 0;
};

}  // namespace eng::gl
