#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Digest.h"
#include "engine/ui/UiMesh.h"

namespace eng {

class Canvas;
class Graphic;
class Text;
class Transform;

// A digest of everything that decides the next picture: the screen size; the cameras,
// lights and mesh renderers that are drawn (their world poses, settings, meshes by edit,
// materials by value, textures by revision), the scene-wide look and the authoring view's
// lines while shown; the interface canvases in order and each graphic they draw (an image by
// its triangles and sprite, a text by its string and settings, each at its place on screen
// and in its drawing colour). Two equal digests mean the same picture, so a frame whose
// digest matches the one last shown need not be drawn again.
//
// It reads the values themselves rather than trusting flags set by whoever changed them: a
// change made any way at all shows. What it cannot see (the window's contents lost to an
// overlapping window, the renderer's own settings) the caller adds or handles itself.
//
// Keeps its scratch lists between calls, so steady frames do not allocate.
class PictureFingerprint {
public:
    PictureFingerprint();
    // The whole picture: the scene under the interface, at the current Screen size.
    std::uint64_t Picture();
    std::uint64_t Scene() const;
    std::uint64_t Interface();

private:
    void AddGraphic(Digest& d, const Graphic& g);
    static void AddText(Digest& d, const Text& t);

    UiMesh mesh_;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
};

}  // namespace eng
