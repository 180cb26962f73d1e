#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace eng {

// Triangles of one graphic, ready to draw: positions in screen pixels (origin bottom-left),
// colours with the canvas groups' alpha applied, and texture coordinates in PIXELS of the
// sprite's texture (origin at the texture's bottom-left, +Y up) — divide by the texture's
// size to get normalised coordinates. Without a sprite the coordinates are 0..1 over the
// rectangle and there is no texture to sample.
//
// The renderer keeps one and refills it for each graphic; its storage is reused, so steady
// drawing does not allocate.
struct UiMesh {
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };

    UiMesh() {
        vertices.reserve(64);
        indices.reserve(96);
    }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    std::uint16_t AddVertex(Vector2 position, Vector2 uv, Color color) {
        vertices.push_back({position, uv, color});
        return std::uint16_t(vertices.size() - 1);
    }
    void AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }

    std::vector<Vertex> vertices;
    // Three per triangle. Mirrored objects (a negative scale) flip the winding, so draw the
    // interface without face culling.
    std::vector<std::uint16_t> indices;
};

}  // namespace eng
