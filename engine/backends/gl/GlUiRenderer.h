#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/CoveredRows.h"
#include "engine/backends/gl/FontAtlas.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlShaders.h"
#include "engine/backends/gl/GlTextureCache.h"
#include "engine/backends/gl/SpriteBakes.h"
#include "engine/backends/gl/SpriteCells.h"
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
// A sprite's upright rectangles are cut along its picture's coverage (SpriteCells): the
// parts that sampling finds wholly transparent are left out, the wholly opaque ones draw
// without blending. Each part samples the cheapest way that reads the same texels: parts
// whose sampling reads one colour throughout without filtering, and of a sprite that takes
// its mipmaps, magnified parts bilinearly from the full-size picture and parts shrunk by a
// power of two bilinearly from that one smaller copy. Sprites sampled shrunk or stretched
// that stay the same from frame to frame are drawn from layers holding their sampled pixels
// (SpriteBakes), one texel read a pixel. Batches drawn the same way are drawn together where the
// batches between them leave their pixels alone.
//
// A frame is built first (Prepare), so that before the scene is drawn the fully opaque
// triangles (solid shapes and the opaque parts of sprites, at full alpha) can mark where
// the scene will be covered (DrawOccluders), then drawn over the scene (Render).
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
        // Of them, the area sampled without filtering (texts, solid shapes, sprites' parts of
        // one colour): filtering is most of what a sprite's pixel costs a software renderer.
        double unfilteredPixels = 0;
        int clears = 0;    // opaque rectangles filled by clearing
        int baked = 0;     // sprites drawn from the layer of baked ones
        int bakedNow = 0;  // of them, sprites baked on this frame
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
    // colours, so that scene pixels there fail the depth test and are never shaded, and
    // limits drawing to the rows where the scene can show (sceneRows): rows that opaque
    // rectangles cover from edge to edge at the bottom or the top are left out altogether.
    // Leaves the depth test on with depth writes, blending and face culling off, the scissor
    // test on when rows are left out (the caller turns it off after the scene), and its own
    // program bound.
    void DrawOccluders();
    // The rows of the prepared picture that the interface does not wholly cover.
    CoveredRows::Rows sceneRows() const { return sceneRows_; }
    // Draws the prepared interface (preparing it first unless Prepare was called for this
    // size since the last Render).
    void Render(int width, int height);
    const Stats& stats() const { return stats_; }
    // Whether the interface takes the cheaper ways to its picture: sprites drawn in parts
    // (their transparent parts left out, their opaque parts without blending) and opaque
    // solid rectangles filled by clearing (on by default; the same picture, but for a unit of
    // colour here and there on the seams between a sprite's parts).
    bool shortcuts() const { return shortcuts_; }
    void SetShortcuts(bool on) { shortcuts_ = on; }
    // Whether sprites that sample their pictures shrunk or stretched, and stay the same from
    // frame to frame, are drawn from a layer holding their pixels as sampled once
    // (SpriteBakes; the same picture). Off unless asked for: the layers hold three pictures
    // the size of the window (11 MB in a ride, 18 MB at the menu) for about a tenth of a
    // ride's frame on a software renderer, more memory than a phone-sized budget leaves.
    bool baking() const { return baking_; }
    void SetBaking(bool on) { baking_ = on; }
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
        Level,    // bilinear from the one smaller copy (mipmap) the level of detail names
    };
    // Triangles drawn with one texture, sampling and blending.
    struct Batch {
        GLuint texture = 0;
        Filter filter = Filter::Own;
        bool blend = true;
        GLsizei first = 0, count = 0;  // indices
        // Or a rectangle of pixels (from the bottom left) cleared to a colour. For triangles,
        // the rectangle round the pixels they can touch.
        bool clear = false;
        GLint x = 0, y = 0;
        GLsizei width = 0, height = 0;
        std::uint8_t rgba[4] = {0, 0, 0, 0};
    };

    // A part of a sprite: a screen rectangle and the texels it shows.
    struct Part {
        float x0, y0, x1, y1, u0, v0, u1, v1;
        Color color;
        // How it samples: unfiltered where it shows texels of one colour (any sampling reads
        // the same), and otherwise the cheapest way that reads what the sprite's own does.
        Filter filter;
    };

    static Vertex ToVertex(Vector2 position, Vector2 uv, const Color& color, float texW,
                           float texH);
    // Opaque meshes (opaque colours over an opaque texture or none) replace what is under
    // them and hide the scene there.
    // `picture` tells the sprite's picture apart, as uploaded (0 for solid shapes).
    void AddMesh(const UiMesh& mesh, GLuint texture, float texW, float texH, bool solid,
                 float whiteU, float whiteV, bool opaqueColor, const AlphaCoverage* coverage,
                 std::uint64_t picture);
    // A sprite drawn in parts: its upright rectangles lose their transparent parts and draw
    // their opaque parts (at full colour alpha) without blending; any other triangles draw as
    // they are.
    void AddCells(const UiMesh& mesh, GLuint texture, float texW, float texH, Filter filter,
                  bool opaqueColor, const AlphaCoverage& coverage, std::uint64_t picture);
    void AddRectangle(const Part& part, float texW, float texH, bool occluder);
    // Parts of one sprite, with or without blending (opaque ones hide the scene).
    void AddParts(const std::vector<Part>& parts, GLuint texture, float texW, float texH,
                  bool blend);
    // How an upright rectangle from corner a to the opposite corner c of a sprite sampled
    // with mipmaps can be drawn for the same pixels: bilinearly from the full-size picture
    // when magnified, from one smaller copy when shrunk by a power of two, else as it is.
    static Filter MipmapFilter(const UiMesh::Vertex& a, const UiMesh::Vertex& c);
    void PushCorners(const Part& part, float texW, float texH);
    // Draws the sprite whose parts AddCells found from the layer of baked sprites, baking it
    // there first when it is new; false when it is not (to be) baked.
    bool AddBaked(const UiMesh& mesh, GLuint texture, float texW, float texH, Filter filter,
                  std::uint64_t picture);
    // The layers the size of the picture (made when first needed, anew for another size),
    // and the bakes of the frame drawn into them.
    void PrepareLayers(int width, int height);
    bool MakeLayer(int layer);
    void ReleaseLayers();
    void DrawBakes();
    // The interface's program for a picture of that size, texture unit 0, its vertices.
    void UseProgram(int width, int height);
    GLuint Sampler(Filter filter) const;
    // Fills an opaque solid mesh by clearing when it is one upright rectangle whose edges
    // are clear of pixel centres (so that it covers the very pixels drawing it would); false
    // when it is not.
    bool AddClear(const UiMesh& mesh);
    void Use(GLuint texture, Filter filter, bool blend);
    void CloseBatch();
    // Draws each batch with the last one before it drawn the same way (texture, sampling,
    // blending) where the batches between leave its pixels alone: fewer draws, the same
    // picture.
    void MergeBatches();
    void SyncFont(Font& f);
    // Whether the texture is one of the font atlases (coverage only, drawn as white).
    bool IsAtlas(GLuint texture) const;
    Font& FontFor(int style);

    GlTextureCache& textures_;
    Settings settings_;
    GlProgram program_;
    GLint screenSize_ = -1, textureUniform_ = -1, coverageUniform_ = -1;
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
    CoveredRows covered_;  // pixels that opaque rectangles cover
    CoveredRows::Rows sceneRows_;
    std::vector<Batch> batches_;
    std::vector<Batch> merged_;
    std::vector<int> memberNext_, groupFirst_, groupLast_;  // the batches in each merged one
    std::vector<std::uint32_t> mergedIndices_;
    SpriteCells cells_;
    std::vector<SpriteCells::Cell> cellScratch_;
    std::vector<Part> opaqueParts_, mixedParts_;
    std::vector<std::uint16_t> otherTriangles_;
    GLsizei occluderFirst_ = 0, occluderCount_ = 0;
    std::size_t bufferBytes_ = 0;
    int preparedWidth_ = 0, preparedHeight_ = 0;
    bool prepared_ = false;
    Batch open_;  // the batch being added to
    GLuint nearestSampler_ = 0, linearSampler_ = 0, levelSampler_ = 0;
    bool shortcuts_ = true;
    bool baking_ = false;
    SpriteBakes bakes_;
    std::array<GLuint, SpriteBakes::kLayers> layerTextures_{};
    GLuint bakeFbo_ = 0, bakeColor_ = 0;  // where bakes are drawn before their layers take them
    std::vector<std::uint8_t> bakePixels_;
    int layerWidth_ = 0, layerHeight_ = 0;
    // Triangles drawn into a layer: one texture and sampling each.
    struct BakeDraw {
        int layer;
        GLuint texture;
        Filter filter;
        SpriteBakes::Box box;
        GLsizei first, count;  // in bakeIndices_
    };
    std::vector<std::uint32_t> bakeIndices_;
    std::vector<BakeDraw> bakeDraws_;
    GLsizei bakeFirst_ = 0;  // where bakeIndices_ start in the index buffer
    Stats stats_;
};

}  // namespace eng::gl
