#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/FontAtlas.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlShaders.h"
#include "engine/backends/gl/GlTextureCache.h"
#include "engine/backends/gl/TextLayout.h"
#include "engine/ui/UiMesh.h"

namespace eng {
class Canvas;
class Graphic;
class Text;
}  // namespace eng

namespace eng::gl {

// Draws the interface over the 3D picture: every enabled root canvas in sorting order, the
// graphics of each in drawing order. Images and plain graphics come from their own
// triangles (sprites, solid shapes, fills, rotated needles), texts are laid out here with
// DejaVu Sans (regular, bold, oblique and bold oblique for the font styles). Colours
// already carry the canvas groups' alpha. Triangles are batched while the texture stays
// the same; text and solid shapes share the font's texture. Graphics with nothing visible
// (every vertex fully transparent) are left out. Upright text and solid shapes, whose texels
// land exactly on pixels, sample the font without filtering, and fully opaque shapes draw
// without blending: the same pixels, much cheaper for a software renderer. Sprites drawn at
// least half their pictures' size (or bigger) sample the full-size picture bilinearly;
// only smaller ones blend between the smaller copies (mipmaps), which costs twice as much.
//
// A frame is built first (Prepare), so that before the scene is drawn the fully opaque
// triangles (solid shapes and sprites of opaque pictures, at full alpha) can mark where the
// scene will be covered (DrawOccluders), then drawn over the scene (Render).
class GlUiRenderer {
public:
    struct Settings {
        // Folder of the DejaVu fonts (fonts-dejavu-core).
        std::string fontDirectory = "/usr/share/fonts/truetype/dejavu";
        int atlasSize = 1024;
    };
    struct Stats {
        int graphics = 0;
        int texts = 0;
        int batches = 0;
        int occluders = 0;  // opaque triangles that hide the scene under them
        // Screen area of the triangles drawn with and without blending (overlaps counted
        // each time): what the interface pass costs a software renderer.
        double blendedPixels = 0, opaquePixels = 0;
    };

    explicit GlUiRenderer(GlTextureCache& textures) : textures_(textures) {}
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    // False when the shaders fail or the regular font cannot be read.
    bool Initialize(GlslDialect dialect, const Settings& settings, std::string& error);
    // Lays out this frame's interface for a picture of that size and uploads it.
    void Prepare(int width, int height);
    // Writes the nearest depth under the prepared opaque triangles, without touching the
    // colours, so that scene pixels there fail the depth test and are never shaded. Leaves
    // the depth test on with depth writes, blending and face culling off, and its own
    // program bound.
    void DrawOccluders();
    // Draws the prepared interface (preparing it first unless Prepare was called for this
    // size since the last Render).
    void Render(int width, int height);
    const Stats& stats() const { return stats_; }
    // Bytes of the font textures and of the vertex and index buffers as last uploaded.
    std::size_t bytes() const;
    FontAtlas& font(int style = 0);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Font {
        std::unique_ptr<FontAtlas> atlas;
        GLuint texture = 0;
        std::uint32_t generation = 0;
        bool tried = false;
    };

    void AddGraphic(const Graphic& graphic);
    void AddText(const Text& text);
    // How a batch samples its texture.
    enum class Filter : std::uint8_t {
        Own,      // the texture's own filtering (trilinear for pictures)
        Linear,   // bilinear from the full-size picture
        Nearest,  // texels on pixels: no filtering
    };
    // Triangles drawn with one texture, sampling and blending.
    struct Batch {
        GLuint texture = 0;
        Filter filter = Filter::Own;
        bool blend = true;
        GLsizei first = 0, count = 0;  // indices
    };

    void AddMesh(const UiMesh& mesh, GLuint texture, float texW, float texH, bool solid,
                 float whiteU, float whiteV, bool occluder);
    void Use(GLuint texture, Filter filter, bool blend);
    void CloseBatch();
    void SyncFont(Font& f);
    Font& FontFor(int style);

    GlTextureCache& textures_;
    Settings settings_;
    GlProgram program_;
    GLint screenSize_ = -1, textureUniform_ = -1;
    GlProgram occluder_;
    GLint occluderScreenSize_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::array<Font, 4> fonts_;
    TextLayout layout_;
    UiMesh mesh_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> occluders_;
    std::vector<Batch> batches_;
    GLsizei occluderFirst_ = 0, occluderCount_ = 0;
    std::size_t bufferBytes_ = 0;
    int preparedWidth_ = 0, preparedHeight_ = 0;
    bool prepared_ = false;
    Batch open_;  // the batch being added to
    GLuint nearestSampler_ = 0, linearSampler_ = 0;
    Stats stats_;
};

}  // namespace eng::gl
