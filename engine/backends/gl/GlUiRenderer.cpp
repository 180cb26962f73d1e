/*
 * Turns the canvases' graphics and texts into one vertex and index buffer and a list of batches,
 * then draws them over the scene. Prepare gathers everything in draw order, uploads it and fills
 * the sprite layers; DrawOccluders may then write the opaque shapes' depth; Render draws the
 * batches and ends the prepared state, calling Prepare itself if that has not happened for its
 * size. While gathering, Use and CloseBatch cut the indices into runs of equal texture, filter and
 * blending, which MergeBatches may join. The index buffer holds the batches' indices first, then
 * the occluders', then the bakes'.
 */
#include "engine/backends/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/core/Digest.h"
#include "engine/core/Mathf.h"
#include "engine/platform/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace eng::gl {

namespace {

constexpr const char* kFontFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                       "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and so 128, while an alpha of
// 0.001 gives 0.255 and so 0, which AddGraphic takes as invisible.
std::uint8_t Byte(float v) {
    return std::uint8_t(std::lround(Mathf::Clamp01(v) * 255.0f));
}

// Relies on the anchors being numbered row by row from the top, three to a row: the remainder is
// the column and the quotient, in AlignV, the row. Value 5 gives column 2, right, and row 1,
// middle.
TextAlignH AlignH(TextAnchor a) {
    switch (int(a) % 3) {
        case 0:
            return TextAlignH::Left;
        case 1:
            return TextAlignH::Center;
        default:
            return TextAlignH::Right;
    }
}
TextAlignV AlignV(TextAnchor a) {
    switch (int(a) / 3) {
        case 0:
            return TextAlignV::Top;
        case 1:
            return TextAlignV::Middle;
        default:
            return TextAlignV::Bottom;
    }
}

// Sprites drawn down to this fraction of their pictures' size are sampled bilinearly from
// the full-size picture: at most two texels per pixel, which it keeps sharp and smooth
// enough. Smaller ones need the mipmaps.
constexpr float kMaxBilinearTexelsPerPixel = 2.0f;

// The most texels of the picture that one pixel step crosses anywhere in the mesh (as the
// level of detail of mipmapping takes it: the longer of the steps across and down), or 0
// for a mesh without area. Sprite coordinates are in texels.
float TexelsPerPixel(const UiMesh& mesh, std::size_t first, std::size_t last) {
    float worst = 0;
    for (std::size_t i = first; i + 2 < last; i += 3) {
        const UiMesh::Vertex& a = mesh.vertices[mesh.indices[i]];
        const UiMesh::Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const UiMesh::Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const Vector2 p1 = b.position - a.position, p2 = c.position - a.position;
        const float det = p1.x * p2.y - p1.y * p2.x;
        // Twice the signed area of the triangle. A sliver this thin covers practically no pixel,
        // and dividing by it would blow up the steps below.
        if (std::fabs(det) < 1e-6f) continue;
        const Vector2 t1 = b.uv - a.uv, t2 = c.uv - a.uv;
        // Texel steps per pixel step along x and along y: [t1 t2] times the inverse of [p1 p2].
        const Vector2 dx = (t1 * p2.y - t2 * p1.y) / det;
        // Example: 100 texels over 50 pixels each way gives p1 (50, 0), p2 (0, 50), t1 (100, 0),
        // t2 (0, 100) and det 2500, so dx is (2, 0), dy is (0, 2) and the result 2.
        const Vector2 dy = (t2 * p1.x - t1 * p2.x) / det;
        worst = std::max(worst, std::max(dx.magnitude(), dy.magnitude()));
    }
    return worst;
}
float MaxTexelsPerPixel(const UiMesh& mesh) {
    return TexelsPerPixel(mesh, 0, mesh.indices.size());
}

// The pixels [first, last) along one axis whose centres lie between two edges: the ones an
// upright rectangle with those edges covers when drawn. False when an edge passes through
// (or within rounding of) a centre, which leaves which side takes it to the rasteriser.
bool CentresWithin(float a, float b, int& first, int& last) {
    // Finds the first pixel whose centre lies beyond an edge. Edge 10.2 gives ceil(9.7) = 10, as
    // centre 10.5 is inside; edge 10.7 gives ceil(10.2) = 11. The same rule serves the far edge,
    // where the result is one past the last pixel.
    const auto firstCentreAfter = [](float edge, int& pixel) {
        const float f = edge - std::floor(edge);
        if (std::fabs(f - 0.5f) < 1.0f / 64.0f) return false;
        pixel = int(std::ceil(edge - 0.5f));
        return true;
    };
    // Taking the smaller and larger edge makes mirrored rectangles work too. After a false result
    // the outputs may be unset or half set, so callers use them only on true.
    return firstCentreAfter(std::min(a, b), first) && firstCentreAfter(std::max(a, b), last);
}

// The pixels an upright rectangle (four corners a, d, c, b as the triangles a d c and a c b)
// covers; false for any other mesh, or edges through pixel centres.
bool RectanglePixels(const UiMesh& mesh, int& x0, int& y0, int& x1, int& y1) {
    if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
    const auto& idx = mesh.indices;
    const UiMesh::Vertex& a = mesh.vertices[idx[0]];
    const UiMesh::Vertex& d = mesh.vertices[idx[1]];
    const UiMesh::Vertex& c = mesh.vertices[idx[2]];
    const UiMesh::Vertex& b = mesh.vertices[idx[5]];
    // Both triangles must share the diagonal a c, and the sides must match exactly: a slightly
    // turned rectangle fails here and is treated as a general mesh.
    if (idx[0] != idx[3] || idx[2] != idx[4] || a.position.x != b.position.x ||
        d.position.x != c.position.x || a.position.y != d.position.y ||
        b.position.y != c.position.y)
        return false;
    return CentresWithin(a.position.x, c.position.x, x0, x1) &&
           CentresWithin(a.position.y, c.position.y, y0, y1);
}

}  // namespace

GlUiRenderer::~GlUiRenderer() {
    // Without loaded GL functions there is nothing that could be called, and no object can have
    // been made.
    if (!Loaded()) return;
    for (Font& f : fonts_)
        if (f.texture) glDeleteTextures(1, &f.texture);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    ReleaseLayers();
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
    if (linearSampler_) glDeleteSamplers(1, &linearSampler_);
    if (levelSampler_) glDeleteSamplers(1, &levelSampler_);
}

// Builds both programs, the samplers, the regular font and the vertex layout. It stops at the
// first failure with false and the reason in error; the renderer is usable only after true.
bool GlUiRenderer::Initialize(GlslDialect dialect, const Settings& settings, std::string& error) {
    settings_ = settings;
    if (!program_.Build(dialect, ShaderProgram(ShaderProgramId::Ui), error)) return false;
    screenSize_ = program_.Uniform("uScreenSize");
    textureUniform_ = program_.Uniform("uTexture");
    coverageUniform_ = program_.Uniform("uCoverage");
    if (!occluder_.Build(dialect, ShaderProgram(ShaderProgramId::Occluder), error)) return false;
    occluderScreenSize_ = occluder_.Uniform("uScreenSize");
    // Sampler objects override the filtering and wrapping stored in a texture, so one picture can
    // be drawn with different filters in a frame without changing its own parameters.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Pictures repeat, as their textures do.
    glGenSamplers(1, &linearSampler_);
    glSamplerParameteri(linearSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(linearSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(linearSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(linearSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &levelSampler_);
    // Picks the single nearest mipmap level and samples it bilinearly, where the textures' own
    // trilinear filter would read two levels. MipmapFilter chooses it only when the level is a
    // whole number.
    glSamplerParameteri(levelSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);

    Font& regular = fonts_[0];
    regular.tried = true;
    regular.atlas = std::make_unique<FontAtlas>(settings.atlasSize);
    // The regular face is the one that must load: FontFor falls back to it for the other styles,
    // and solid shapes sample its atlas.
    if (!regular.atlas->LoadFile(settings.fontDirectory + "/" + kFontFiles[0], error)) return false;

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array has to be bound first: it records the index buffer binding, and each
    // attribute remembers the array buffer bound when it is set up. Later draws therefore need
    // only bind vao_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const int stride = sizeof(Vertex);
    // Two floats feed the shaders' vec3 position; GL fills in the missing z with 0.
    VertexAttribute(kAttribPosition, 2, GL_FLOAT, false, stride, offsetof(Vertex, x));
    VertexAttribute(kAttribUv, 2, GL_FLOAT, false, stride, offsetof(Vertex, u));
    VertexAttribute(kAttribColor, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(Vertex, r));
    glBindVertexArray(0);

    // Starting capacities, not limits: the vectors are cleared and refilled each frame, so after
    // the first frames they seldom need to allocate.
    vertices_.reserve(16384);
    indices_.reserve(24576);
    occluders_.reserve(1024);
    batches_.reserve(64);
    glyphs_.reserve(1024);
    opaqueParts_.reserve(256);
    mixedParts_.reserve(256);
    otherTriangles_.reserve(256);
    cellScratch_.reserve(512);
    bakeIndices_.reserve(4096);
    bakeDraws_.reserve(64);
    merged_.reserve(64);
    memberNext_.reserve(64);
    groupFirst_.reserve(64);
    groupLast_.reserve(64);
    mergedIndices_.reserve(24576);
    canvases_.reserve(16);
    graphics_.reserve(512);
    return true;
}

GlUiRenderer::Font& GlUiRenderer::FontFor(int style) {
    Font& f = fonts_[std::size_t(std::clamp(style, 0, 3))];
    if (!f.tried) {
        // Set before loading, so a file that is missing is tried once and not opened again for
        // each text that asks for the style.
        f.tried = true;
        auto atlas = std::make_unique<FontAtlas>(settings_.atlasSize);
        std::string error;
        if (atlas->LoadFile(settings_.fontDirectory + "/" + kFontFiles[style], error))
            f.atlas = std::move(atlas);
    }
    return f.atlas ? f : fonts_[0];  // a missing style falls back to the regular face
}

FontAtlas& GlUiRenderer::font(int style) {
    return *FontFor(style).atlas;
}

std::size_t GlUiRenderer::bytes() const {
    // Counts the vertex and index data of the last non-empty upload, four bytes per pixel for each
    // layer and for the bake target, and one byte per texel for the single-channel font atlases.
    std::size_t total = bufferBytes_;
    const std::size_t layerBytes = std::size_t(layerWidth_) * std::size_t(layerHeight_) * 4;
    for (GLuint t : layerTextures_)
        if (t) total += layerBytes;
    if (bakeColor_) total += layerBytes;
    for (const Font& f : fonts_)
        if (f.texture && f.atlas)
            total += std::size_t(f.atlas->size()) * std::size_t(f.atlas->size());
    return total;
}

void GlUiRenderer::SyncFont(Font& f) {
    FontAtlas& a = *f.atlas;
    // A new generation means that glyphs may have moved anywhere in the atlas, so the whole
    // picture is sent again; otherwise the rows changed since the last MarkClean are enough, and
    // with none changed nothing is uploaded.
    if (!f.texture || f.generation != a.generation()) {
        if (!f.texture) glGenTextures(1, &f.texture);
        glBindTexture(GL_TEXTURE_2D, f.texture);
        // Rows of one-byte texels need not be a multiple of four bytes long, which is what GL
        // assumes by default.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.size(), a.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     a.pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f.generation = a.generation();
        a.MarkClean();
    } else if (a.dirtyMinRow() <= a.dirtyMaxRow()) {
        glBindTexture(GL_TEXTURE_2D, f.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Both dirty rows are inclusive: rows 10 to 12 make 3 rows, read from byte 10 × size of
        // the atlas.
        const int rows = a.dirtyMaxRow() - a.dirtyMinRow() + 1;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, a.dirtyMinRow(), a.size(), rows, GL_RED,
                        GL_UNSIGNED_BYTE,
                        a.pixels().data() + std::size_t(a.dirtyMinRow()) * std::size_t(a.size()));
        a.MarkClean();
    }
}

// Gathers and uploads one frame of the interface. Called ahead of the scene, it lets DrawOccluders
// hide what the interface covers; the result is kept until Render draws it at the same size.
void GlUiRenderer::Prepare(int width, int height) {
    stats_ = {};
    // Stored before gathering, because AddClear and AddBaked clip to this size.
    preparedWidth_ = width;
    preparedHeight_ = height;
    for (Font& f : fonts_)
        if (f.atlas) f.atlas->BeginFrame();
    vertices_.clear();
    indices_.clear();
    occluders_.clear();
    covered_.Clear();
    bakeIndices_.clear();
    bakeDraws_.clear();
    batches_.clear();
    // Layers of another size are dropped before any graphic can be placed in them.
    PrepareLayers(width, height);
    open_ = {};
    Canvas::GetCanvasesInDrawOrder(canvases_);
    for (const Canvas* canvas : canvases_) {
        canvas->GetGraphicsInDrawOrder(graphics_);
        for (const Graphic* g : graphics_) {
            if (const Text* t = dynamic_cast<const Text*>(g)) {
                AddText(*t);
            } else {
                AddGraphic(*g);
            }
        }
    }
    // The last batch is still open at this point; without this its indices would be uploaded but
    // never drawn.
    CloseBatch();
    // Must run while indices_ holds nothing but the batches' indices, since it rewrites them from
    // the front.
    if (shortcuts_) MergeBatches();
    // The occluders' indices go after the batches' in the same buffer.
    occluderFirst_ = GLsizei(indices_.size());
    // Occluder indices point into the same vertices as the batches, so a shape that is both drawn
    // and an occluder stores its corners once.
    occluderCount_ = GLsizei(occluders_.size());
    indices_.insert(indices_.end(), occluders_.begin(), occluders_.end());
    stats_.occluders = int(occluders_.size() / 3);
    // Then the bakes' indices.
    bakeFirst_ = GLsizei(indices_.size());
    indices_.insert(indices_.end(), bakeIndices_.begin(), bakeIndices_.end());

    // The span of rows left for the scene after those covered across the full width; DrawOccluders
    // turns it into a scissor rectangle.
    sceneRows_ = covered_.Uncovered(width, height);
    // Glyphs rasterised while laying out the texts reach their textures.
    for (Font& f : fonts_)
        if (f.atlas && f.texture) SyncFont(f);

    // Bound before the index upload: GL_ELEMENT_ARRAY_BUFFER then means the buffer recorded in
    // this vertex array, which is ibo_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Indices are added only along with vertices, so with no vertices there is nothing to draw and
    // the old buffer contents do no harm.
    if (!vertices_.empty()) {
        bufferBytes_ = vertices_.size() * sizeof(Vertex) + indices_.size() * sizeof(std::uint32_t);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(std::uint32_t)),
                     indices_.data(), GL_STREAM_DRAW);
    }
    glBindVertexArray(0);
    // Bakes draw from the buffers just uploaded, and their layers must be filled before Render
    // samples them.
    DrawBakes();
    prepared_ = true;
}

void GlUiRenderer::PrepareLayers(int width, int height) {
    bakes_.BeginFrame();
    // A layer is as large as the screen and holds each sprite at its own screen position, so after
    // a resize the old contents fit nowhere. This also frees the layers once baking is turned off.
    if (!baking_ || layerWidth_ != width || layerHeight_ != height) ReleaseLayers();
    layerWidth_ = width;
    layerHeight_ = height;
}

// Makes the texture of one layer, and on first use the framebuffer shared by the layers. False
// means that this framebuffer cannot be drawn into; AddBaked then gives up baking and the sprites
// are drawn directly.
bool GlUiRenderer::MakeLayer(int layer) {
    if (!bakeFbo_) {
        // Bakes are drawn here and copied into their layers: a texture that has been drawn
        // into stays tied to the software renderer's past frames, which then makes every
        // draw sampling it wait for them.
        glGenRenderbuffers(1, &bakeColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, bakeColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, layerWidth_, layerHeight_);
        glGenFramebuffers(1, &bakeFbo_);
        // The framebuffer bound by the caller is the one the frame is meant for, so it is put back
        // before either return.
        const GLuint target = GlFramebuffer::Current();
        glBindFramebuffer(GL_FRAMEBUFFER, bakeFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  bakeColor_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        if (!complete) return false;
        bakePixels_.reserve(std::size_t(layerWidth_) * std::size_t(layerHeight_) * 4);
    }
    GLuint& texture = layerTextures_[std::size_t(layer)];
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Allocates storage without contents. DrawBakes fills a sprite's box before the sprite is read
    // from it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, layerWidth_, layerHeight_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // There is just the full-size level, and saying so keeps the texture complete whatever filter
    // samples it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void GlUiRenderer::ReleaseLayers() {
    // The recorded placements refer to the textures deleted below; keeping them would make a
    // sprite count as baked in a layer that no longer holds it.
    bakes_.Clear();
    for (GLuint& t : layerTextures_) {
        if (t) glDeleteTextures(1, &t);
        // A zero name is what makes AddBaked call MakeLayer again for this layer.
        t = 0;
    }
    if (bakeFbo_) glDeleteFramebuffers(1, &bakeFbo_);
    if (bakeColor_) glDeleteRenderbuffers(1, &bakeColor_);
    bakeFbo_ = bakeColor_ = 0;
}

GLuint GlUiRenderer::Sampler(Filter filter) const {
    switch (filter) {
        case Filter::Nearest:
            return nearestSampler_;
        case Filter::Linear:
            return linearSampler_;
        case Filter::Level:
            return levelSampler_;
        // Filter::Own binds no sampler object, so the texture's own parameters apply: trilinear
        // mipmapping for pictures, bilinear for font atlases.
        default:
            return 0;
    }
}

void GlUiRenderer::UseProgram(int width, int height) {
    glUseProgram(program_.id());
    glUniform2f(screenSize_, float(width), float(height));
    glUniform1i(textureUniform_, 0);
    // Starts with coverage off, which Render's local coverage flag assumes as its first state. The
    // vertex array stays bound for the caller, who unbinds it when done.
    glUniform1i(coverageUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

// Draws the sprites newly placed this frame into the shared bake target and copies each one into
// its layer at the same position.
void GlUiRenderer::DrawBakes() {
    if (bakeDraws_.empty()) return;
    const GLuint target = GlFramebuffer::Current();
    glBindFramebuffer(GL_FRAMEBUFFER, bakeFbo_);
    glViewport(0, 0, preparedWidth_, preparedHeight_);
    // Blending stays off so that the target receives the sprite's own colour and alpha; the blend
    // with what lies beneath happens later, when the layer is drawn on screen.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    UseProgram(preparedWidth_, preparedHeight_);
    // Four bytes per pixel keep each row a multiple of four, so rows are packed without gaps and
    // the buffer of w × h × 4 bytes fits exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Bakes of one layer do not overlap; those of different layers may, so each layer's are
    // drawn and copied out before the next layer's.
    for (int layer = 0; layer < SpriteBakes::kLayers; ++layer) {
        bool any = false;
        for (const BakeDraw& b : bakeDraws_) {
            if (b.layer != layer) continue;
            any = true;
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glBindSampler(0, Sampler(b.filter));
            glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t(bakeFirst_ + b.first) *
                                                         sizeof(std::uint32_t)));
        }
        if (!any) continue;
        // The copy needs no sampler, and the layer takes the picture's place on the texture unit
        // so that glTexSubImage2D writes into it.
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, layerTextures_[std::size_t(layer)]);
        for (const BakeDraw& b : bakeDraws_) {
            if (b.layer != layer) continue;
            const int w = b.box.x1 - b.box.x0, h = b.box.y1 - b.box.y0;
            bakePixels_.resize(std::size_t(w) * std::size_t(h) * 4);
            // Reads from bakeFbo_, since binding GL_FRAMEBUFFER sets the read side too. The whole
            // box is copied, also pixels no part has drawn; AddBaked later reads the layer through
            // the same rectangles that were drawn here.
            glReadPixels(b.box.x0, b.box.y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bakePixels_.data());
            glTexSubImage2D(GL_TEXTURE_2D, 0, b.box.x0, b.box.y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            bakePixels_.data());
        }
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Writes the opaque shapes' depth for the scene to test against. It needs a Prepare that Render
// has not used up yet, and does nothing when there are no occluders.
void GlUiRenderer::DrawOccluders() {
    if (!prepared_ || occluderCount_ == 0) return;
    // Rows the interface covers from edge to edge are left out altogether.
    if (sceneRows_.first > 0 || sceneRows_.last < preparedHeight_) {
        // The scissor test is still on when this returns, so it limits the draws that follow as
        // well until something turns it off.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, sceneRows_.first, preparedWidth_, sceneRows_.last - sceneRows_.first);
    }
    glUseProgram(occluder_.id());
    glUniform2f(occluderScreenSize_, float(preparedWidth_), float(preparedHeight_));
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // GL writes depth only while the depth test is enabled, so it is turned on and set to pass
    // whatever the buffer holds. The depth function is left at GL_ALWAYS for the code that comes
    // next.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glBindVertexArray(vao_);
    glDrawElements(
        GL_TRIANGLES, occluderCount_, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(std::size_t(occluderFirst_) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    // The colour mask was off so that occluders leave no mark; it also governs clears and later
    // draws, hence the reset.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Draws the prepared batches in order into the bound framebuffer, leaving blending off and depth
// writes on at the end.
void GlUiRenderer::Render(int width, int height) {
    if (!prepared_ || preparedWidth_ != width || preparedHeight_ != height) Prepare(width, height);
    // One preparation serves one frame: the next Render gathers again unless Prepare is called
    // first.
    prepared_ = false;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // mirrored interface objects wind the other way
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own: alpha 0.5 over an opaque target gives 0.5 + 1 × 0.5 = 1, so
    // the target stays opaque, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseProgram(width, height);
    // These mirror the GL state set just above, so that blending and the coverage uniform are
    // changed only when a batch differs from the one before.
    bool blending = true, coverage = false;
    for (const Batch& b : batches_) {
        if (b.clear) {
            // A clear fills a plain rectangle without running the shaders. It ignores blending,
            // the program and the viewport, so the scissor rectangle alone bounds it, and the
            // tracked state stays valid.
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.x, b.y, b.width, b.height);
            glClearColor(float(b.rgba[0]) / 255.0f, float(b.rgba[1]) / 255.0f,
                         float(b.rgba[2]) / 255.0f, float(b.rgba[3]) / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        // Font atlases are single-channel and need the shader to read red as alpha; pictures and
        // layers are sampled as they are.
        if (IsAtlas(b.texture) != coverage) {
            coverage = !coverage;
            glUniform1i(coverageUniform_, coverage ? 1 : 0);
        }
        glBindSampler(0, Sampler(b.filter));
        if (b.blend != blending) {
            blending = b.blend;
            if (blending) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
        }
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(b.first) * sizeof(std::uint32_t)));
    }
    stats_.batches = int(batches_.size());
    // A sampler left bound would override the filtering and wrapping of whatever texture the next
    // pass puts on this unit.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

bool GlUiRenderer::IsAtlas(GLuint texture) const {
    for (const Font& f : fonts_)
        if (f.texture && f.texture == texture) return true;
    return false;
}

// Call this before adding indices: what is appended afterwards belongs to the batch it opens. With
// unchanged state the open batch simply goes on, so neighbours drawn alike share one draw call.
void GlUiRenderer::Use(GLuint texture, Filter filter, bool blend) {
    if (texture != open_.texture || filter != open_.filter || blend != open_.blend) {
        CloseBatch();
        open_.texture = texture;
        open_.filter = filter;
        open_.blend = blend;
    }
}

// Reorders batches to save draw calls. With text A, sprite B and text C from the same atlas as A,
// C joins A if it stays clear of B's pixels, giving two draws instead of three; if C overlaps B it
// stays behind it.
void GlUiRenderer::MergeBatches() {
    // Boxes that merely share an edge do not overlap, as the far edge is exclusive.
    const auto overlap = [](const Batch& a, const Batch& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    // Each batch joins the last group drawn the same way unless a group after that one
    // touches its pixels: drawn earlier, past groups that leave its pixels alone, it gives
    // the same picture.
    merged_.clear();
    memberNext_.assign(batches_.size(), -1);
    groupLast_.clear();
    groupFirst_.clear();
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        const Batch& b = batches_[i];
        std::size_t target = merged_.size();
        // Searches backwards from the latest group. A clear skips the search and always starts a
        // group of its own, but as a group it still stops later batches that overlap it from
        // moving ahead of it.
        for (std::size_t g = merged_.size(); !b.clear && g-- > 0;) {
            const Batch& m = merged_[g];
            if (!m.clear && m.texture == b.texture && m.filter == b.filter && m.blend == b.blend) {
                target = g;
                break;
            }
            if (overlap(m, b)) break;
        }
        if (target == merged_.size()) {
            merged_.push_back(b);
            groupFirst_.push_back(int(i));
            groupLast_.push_back(int(i));
            continue;
        }
        Batch& m = merged_[target];
        // The far edges are worked out first, because the next line overwrites the x and y they
        // depend on. The grown box may include pixels no member touches, which can only prevent a
        // merge, never allow a wrong one.
        const GLint x1 = std::max(m.x + m.width, b.x + b.width);
        const GLint y1 = std::max(m.y + m.height, b.y + b.height);
        m.x = std::min(m.x, b.x), m.y = std::min(m.y, b.y);
        m.width = x1 - m.x, m.height = y1 - m.y;
        // Members form a linked list by batch index, ending in -1, so a group needs no vector of
        // its own.
        memberNext_[std::size_t(groupLast_[target])] = int(i);
        groupLast_[target] = int(i);
    }
    // Nothing was joined, so batches and indices stay as they are.
    if (merged_.size() == batches_.size()) return;
    // The groups' indices one after another, each group's in its batches' order.
    mergedIndices_.clear();
    for (std::size_t g = 0; g < merged_.size(); ++g) {
        Batch& m = merged_[g];
        // From here on the group's range refers to mergedIndices_, while batches_ still holds the
        // old ranges that the loop below copies from.
        m.first = GLsizei(mergedIndices_.size());
        for (int i = groupFirst_[g]; i >= 0; i = memberNext_[std::size_t(i)]) {
            const Batch& b = batches_[std::size_t(i)];
            mergedIndices_.insert(mergedIndices_.end(), indices_.begin() + std::ptrdiff_t(b.first),
                                  indices_.begin() + std::ptrdiff_t(b.first + b.count));
        }
        m.count = GLsizei(mergedIndices_.size()) - m.first;
    }
    // The same indices in another order, so they fit exactly over the old ones. Swapping the lists
    // afterwards keeps both allocations for the next frame.
    std::copy(mergedIndices_.begin(), mergedIndices_.end(), indices_.begin());
    batches_.swap(merged_);
}

// Ends the open batch at the indices so far.
void GlUiRenderer::CloseBatch() {
    open_.count = GLsizei(indices_.size()) - open_.first;
    // A batch without indices is not recorded, so closing twice in a row does no harm.
    if (open_.count > 0) {
        double area = 0;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (GLsizei i = open_.first; i + 2 < open_.first + open_.count; i += 3) {
            const Vertex& a = vertices_[indices_[std::size_t(i)]];
            const Vertex& b = vertices_[indices_[std::size_t(i) + 1]];
            const Vertex& c = vertices_[indices_[std::size_t(i) + 2]];
            // Half the cross product of two sides is the triangle's area. The statistics add up
            // triangles, so pixels drawn twice count twice and parts off the screen count too.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
            for (const Vertex* v : {&a, &b, &c}) {
                x0 = std::min(x0, v->x), y0 = std::min(y0, v->y);
                x1 = std::max(x1, v->x), y1 = std::max(y1, v->y);
            }
        }
        (open_.blend ? stats_.blendedPixels : stats_.opaquePixels) += area;
        if (open_.filter == Filter::Nearest) stats_.unfilteredPixels += area;
        // The pixels it can touch: every one whose centre its triangles may cover.
        open_.x = GLint(std::floor(x0)), open_.y = GLint(std::floor(y0));
        // Example: x from 10.2 to 20.7 gives x = 10 and width 21 - 10 = 11, that is pixels 10 to
        // 20. MergeBatches relies on this box never being too small.
        open_.width = GLsizei(std::ceil(x1)) - open_.x;
        open_.height = GLsizei(std::ceil(y1)) - open_.y;
        batches_.push_back(open_);
    }
    // Texture, filter and blending are kept, so drawing can go on in the same state after an
    // interruption such as a clear.
    open_.first = GLsizei(indices_.size());
    open_.count = 0;
}

// Scales texel coordinates to 0..1 and flips v: in a picture 64 texels high, v = 16 from the
// bottom becomes 1 - 0.25 = 0.75.
GlUiRenderer::Vertex GlUiRenderer::ToVertex(Vector2 position, Vector2 uv, const Color& color,
                                            float texW, float texH) {
    // Sprite coordinates are texture pixels from the bottom-left; rows are stored top row
    // first.
    return {position.x,    position.y,    uv.x / texW,   1.0f - uv.y / texH,
            Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
}

// Chooses how a mesh is drawn: a sprite with transparent texels is split by AddCells, a plain
// opaque rectangle becomes a clear, and the rest is added as triangles. With shortcuts_ off the
// last way is used throughout.
void GlUiRenderer::AddMesh(const UiMesh& mesh, GLuint texture, float texW, float texH, bool solid,
                           float whiteU, float whiteV, bool opaqueColor,
                           const AlphaCoverage* coverage, std::uint64_t picture) {
    if (mesh.indices.empty()) return;
    // Solid shapes sample the middle of the font's white block: the same texel however they
    // are turned. Opaque ones replace what is under them.
    Filter filter = Filter::Nearest;
    const float texelsPerPixel = solid ? 0.0f : MaxTexelsPerPixel(mesh);
    if (!solid)
        filter = texelsPerPixel <= kMaxBilinearTexelsPerPixel ? Filter::Linear : Filter::Own;
    // A picture whose coverage is unknown counts as not opaque, so it is blended and hides
    // nothing.
    const bool opaqueTexture = solid || (coverage && coverage->opaque());
    // A sprite's transparent and opaque parts are known from its picture's coverage, as far
    // as its sampling reaches.
    if (shortcuts_ && !solid && coverage && !opaqueTexture) {
        AddCells(mesh, texture, texW, texH, filter, opaqueColor, *coverage, picture);
        return;
    }
    const bool occluder = opaqueColor && opaqueTexture;
    // Tried before Use, so that a clear does not open a batch that would stay empty.
    if (shortcuts_ && solid && occluder && AddClear(mesh)) return;
    Use(texture, filter, !occluder);
    // The mesh numbers its vertices from 0 in 16 bits; adding the base turns that into a place in
    // the frame's shared array, which needs 32.
    const auto base = std::uint32_t(vertices_.size());
    for (const UiMesh::Vertex& v : mesh.vertices) {
        Vertex out = ToVertex(v.position, v.uv, v.color, texW, texH);
        if (solid) {
            out.u = whiteU;
            out.v = whiteV;
        }
        vertices_.push_back(out);
    }
    for (std::uint16_t i : mesh.indices) indices_.push_back(base + i);
    if (!occluder) return;
    for (std::uint16_t i : mesh.indices) occluders_.push_back(base + i);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Other opaque shapes still hide the scene through their depth, but only whole rectangles can
    // be counted towards fully covered rows.
    if (RectanglePixels(mesh, x0, y0, x1, y1)) covered_.Add(x0, y0, x1, y1);
}

// Tries to draw the mesh as a scissored clear. True means that it is dealt with, even when it lies
// off the screen; false leaves everything untouched, and AddMesh draws the triangles instead.
bool GlUiRenderer::AddClear(const UiMesh& mesh) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!RectanglePixels(mesh, x0, y0, x1, y1)) return false;
    const Color& color = mesh.vertices[0].color;
    // A clear has a single colour, so a gradient across the corners rules it out.
    for (const UiMesh::Vertex& v : mesh.vertices)
        if (!(v.color == color)) return false;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, preparedWidth_), y1 = std::min(y1, preparedHeight_);
    if (x1 <= x0 || y1 <= y0) return true;  // no pixel to fill
    // What was gathered so far lies beneath this rectangle, so its batch must enter the list
    // before the clear does.
    CloseBatch();
    Batch clear;
    clear.clear = true;
    clear.x = x0, clear.y = y0, clear.width = x1 - x0, clear.height = y1 - y0;
    clear.rgba[0] = Byte(color.r), clear.rgba[1] = Byte(color.g);
    clear.rgba[2] = Byte(color.b), clear.rgba[3] = Byte(color.a);
    batches_.push_back(clear);
    covered_.Add(x0, y0, x1, y1);
    stats_.opaquePixels += double(clear.width) * double(clear.height);
    ++stats_.clears;
    // The scene under it is hidden all the same.
    const auto base = std::uint32_t(vertices_.size());
    // These corners serve the occluders alone: their indices are not added to indices_, so the
    // fill is not drawn a second time. The size of 1 merely avoids dividing by zero, as the
    // occluder shader reads no uv.
    for (const UiMesh::Vertex& v : mesh.vertices)
        vertices_.push_back(ToVertex(v.position, {}, v.color, 1, 1));
    for (std::uint16_t i : mesh.indices) occluders_.push_back(base + i);
    return true;
}

// Adds the corners in the order (x0, y0), (x0, y1), (x1, y1), (x1, y0); the index patterns in
// AddRectangle and AddBaked depend on it.
void GlUiRenderer::PushCorners(const Part& p, float texW, float texH) {
    vertices_.push_back(ToVertex({p.x0, p.y0}, {p.u0, p.v0}, p.color, texW, texH));
    vertices_.push_back(ToVertex({p.x0, p.y1}, {p.u0, p.v1}, p.color, texW, texH));
    vertices_.push_back(ToVertex({p.x1, p.y1}, {p.u1, p.v1}, p.color, texW, texH));
    vertices_.push_back(ToVertex({p.x1, p.y0}, {p.u1, p.v0}, p.color, texW, texH));
}

// Adds the part to the open batch, so Use must have set the state first. An occluder also goes
// into the depth pass and, if its edges avoid pixel centres, into the covered area.
void GlUiRenderer::AddRectangle(const Part& p, float texW, float texH, bool occluder) {
    const auto base = std::uint32_t(vertices_.size());
    PushCorners(p, texW, texH);
    const std::uint32_t quad[6] = {base, base + 3, base + 2, base, base + 2, base + 1};
    indices_.insert(indices_.end(), quad, quad + 6);
    if (!occluder) return;
    occluders_.insert(occluders_.end(), quad, quad + 6);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (CentresWithin(p.x0, p.x1, x0, x1) && CentresWithin(p.y0, p.y1, y0, y1))
        covered_.Add(x0, y0, x1, y1);
}

// Splits a partly transparent sprite so that its clear texels cost nothing, its opaque ones are
// drawn unblended and hide the scene, and blending is left to the remainder.
void GlUiRenderer::AddCells(const UiMesh& mesh, GLuint texture, float texW, float texH,
                            Filter filter, bool opaqueColor, const AlphaCoverage& coverage,
                            std::uint64_t picture) {
    opaqueParts_.clear();
    mixedParts_.clear();
    otherTriangles_.clear();
    const auto& idx = mesh.indices;
    std::size_t t = 0;
    for (; t + 5 < idx.size(); t += 6) {
        // Image's rectangles: corners a, b (above a), c (opposite a), d (beside a) as the
        // triangles a d c and a c b.
        const bool paired = idx[t] == idx[t + 3] && idx[t + 2] == idx[t + 4];
        const UiMesh::Vertex& a = mesh.vertices[idx[t]];
        const UiMesh::Vertex& d = mesh.vertices[idx[t + 1]];
        const UiMesh::Vertex& c = mesh.vertices[idx[t + 2]];
        const UiMesh::Vertex& b = mesh.vertices[idx[t + 5]];
        const bool upright =
            paired && a.position.x == b.position.x && d.position.x == c.position.x &&
            a.position.y == d.position.y && b.position.y == c.position.y && a.uv.x == b.uv.x &&
            d.uv.x == c.uv.x && a.uv.y == d.uv.y && b.uv.y == c.uv.y && a.uv.x != c.uv.x &&
            a.uv.y != c.uv.y && a.color == b.color && a.color == c.color && a.color == d.color;
        // Rotated, uneven or unpaired triangles cannot be cut along the texel axes; they are
        // collected and drawn whole at the end.
        if (!upright) {
            otherTriangles_.insert(otherTriangles_.end(), idx.begin() + std::ptrdiff_t(t),
                                   idx.begin() + std::ptrdiff_t(t + 6));
            continue;
        }
        // Screen position along each axis at a texel coordinate, exact at the corners.
        const auto along = [](float p0, float p1, float t0, float t1, float at) {
            // With positions 100 to 200 for texels 0 to 50, texel 25 lands on 150. Cells sharing a
            // texel edge compute the same position from the same inputs, so no gap opens between
            // them.
            if (at == t0) return p0;
            if (at == t1) return p1;
            return p0 + (at - t0) * (p1 - p0) / (t1 - t0);
        };
        // With mipmaps each rectangle samples the copies its own scale needs: a magnified
        // one, the full-size picture alone.
        const int reach =
            filter == Filter::Own ? SpriteCells::MipmapReach(TexelsPerPixel(mesh, t, t + 6)) : 0;
        const Filter rectangleFilter = filter == Filter::Own ? MipmapFilter(a, c) : filter;
        // The reach tells Split how far mipmapped sampling spreads beyond a texel, so that a cell
        // near a border is not taken for opaque or clear when its neighbours bleed into it.
        cells_.Split(coverage, int(texH), reach, a.uv.x, a.uv.y, c.uv.x, c.uv.y, cellScratch_);
        for (const SpriteCells::Cell& cell : cellScratch_) {
            if (cell.kind == AlphaCoverage::Kind::Clear) continue;  // changes no pixel
            const Part part{along(a.position.x, c.position.x, a.uv.x, c.uv.x, cell.u0),
                            along(a.position.y, c.position.y, a.uv.y, c.uv.y, cell.v0),
                            along(a.position.x, c.position.x, a.uv.x, c.uv.x, cell.u1),
                            along(a.position.y, c.position.y, a.uv.y, c.uv.y, cell.v1),
                            cell.u0,
                            cell.v0,
                            cell.u1,
                            cell.v1,
                            a.color,
                            cell.flat ? Filter::Nearest : rectangleFilter};

            // Opaque texels under a translucent tint still need blending, so both must be opaque.
            const bool opaque = cell.kind == AlphaCoverage::Kind::Opaque && opaqueColor;
            (opaque ? opaqueParts_ : mixedParts_).push_back(part);
        }
    }
    // The loop takes six indices at a time; what is left over, such as a single last triangle, is
    // added here.
    otherTriangles_.insert(otherTriangles_.end(), idx.begin() + std::ptrdiff_t(t), idx.end());
    // The parts do not overlap: the opaque ones first, unblended, then the rest over them,
    // then any other triangles.
    if (filter == Filter::Nearest || !AddBaked(mesh, texture, texW, texH, filter, picture)) {
        // Reached when the sprite is not taken from a layer. The opaque parts become occluders as
        // well, the mixed ones do not.
        AddParts(opaqueParts_, texture, texW, texH, false);
        AddParts(mixedParts_, texture, texW, texH, true);
    }
    if (otherTriangles_.empty()) return;
    Use(texture, filter, true);
    // The mesh's vertices are all added again, though some may go unused, so that its own indices
    // stay valid after adding the base.
    const auto base = std::uint32_t(vertices_.size());
    for (const UiMesh::Vertex& v : mesh.vertices)
        vertices_.push_back(ToVertex(v.position, v.uv, v.color, texW, texH));
    for (std::uint16_t i : otherTriangles_) indices_.push_back(base + i);
}

// Finds the cheapest filter that gives the same result as the texture's trilinear one for an
// upright rectangle, from its opposite corners.
GlUiRenderer::Filter GlUiRenderer::MipmapFilter(const UiMesh::Vertex& a, const UiMesh::Vertex& c) {
    // A part with no width or height on screen covers no pixel: it keeps the sprite's own
    // sampling (and no step below divides by zero).
    const double wide = double(c.position.x) - double(a.position.x);
    const double high = double(c.position.y) - double(a.position.y);
    if (wide == 0.0 || high == 0.0) return Filter::Own;
    // Texels a pixel step crosses along each axis, and the level of detail mipmapping takes
    // from the longer step.
    const double across = std::fabs((double(c.uv.x) - double(a.uv.x)) / wide);
    const double down = std::fabs((double(c.uv.y) - double(a.uv.y)) / high);
    const double texelsPerPixel = std::max(across, down);
    // Magnified: the full-size picture alone, bilinearly.
    if (texelsPerPixel <= 1.0) return Filter::Linear;
    // Shrunk by a power of two: the level of detail is a whole number, so no blend between
    // two levels happens; bilinear sampling of that one level gives the same.
    const double level = std::round(std::log2(texelsPerPixel));
    // Example: 256 texels over 64 pixels is 4 per pixel, level 2, and 2² is exactly 4, so one
    // level does. 100 over 30 is 3.33; the level rounds to 2, 4 differs from 3.33, and the blend
    // of two levels is needed.
    if (level <= 16 && texelsPerPixel == std::ldexp(1.0, int(level))) return Filter::Level;
    return Filter::Own;
}

void GlUiRenderer::AddParts(const std::vector<Part>& parts, GLuint texture, float texW, float texH,
                            bool blend) {
    // Parts drawn the same way together (the parts of a sprite do not overlap).
    for (const Filter filter : {Filter::Nearest, Filter::Linear, Filter::Level, Filter::Own}) {
        // Use waits for the first part with this filter, so a filter without parts does not cut
        // the open batch.
        bool any = false;
        for (const Part& p : parts) {
            if (p.filter != filter) continue;
            if (!any) Use(texture, filter, blend);
            any = true;
            AddRectangle(p, texW, texH, !blend);
        }
    }
}

// Draws the sprite from a screen-sized layer holding its finished pixels, so that costly sampling
// happens once and not each frame. False means that nothing was added and the caller has to draw
// the parts itself.
bool GlUiRenderer::AddBaked(const UiMesh& mesh, GLuint texture, float texW, float texH,
                            Filter filter, std::uint64_t picture) {
    if (!baking_ || (opaqueParts_.empty() && mixedParts_.empty())) return false;
    // Starts inside out, with the near corner at the far end of the screen, so the parts pull it
    // into shape. It is then clipped, since the layers reach no further than the screen.
    SpriteBakes::Box box{preparedWidth_, preparedHeight_, 0, 0};
    for (const auto* parts : {&opaqueParts_, &mixedParts_})
        for (const Part& p : *parts) {
            box.x0 = std::min(box.x0, int(std::floor(std::min(p.x0, p.x1))));
            box.y0 = std::min(box.y0, int(std::floor(std::min(p.y0, p.y1))));
            box.x1 = std::max(box.x1, int(std::ceil(std::max(p.x0, p.x1))));
            box.y1 = std::max(box.y1, int(std::ceil(std::max(p.y0, p.y1))));
        }
    box.x0 = std::max(box.x0, 0), box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, preparedWidth_), box.y1 = std::min(box.y1, preparedHeight_);
    // Everything the sprite's pixels depend on.
    Digest key;
    // Positions, coordinates, colours and indices go in along with the picture: a sprite that
    // moves or changes tint gets another key, and so is not drawn from stale pixels.
    key.Add(picture);
    key.Add(texture);
    key.Add(int(filter));
    for (const UiMesh::Vertex& v : mesh.vertices) {
        key.Add(v.position.x, v.position.y);
        key.Add(v.uv.x, v.uv.y);
        key.Add(v.color.r, v.color.g);
        key.Add(v.color.b, v.color.a);
    }
    for (std::uint16_t i : mesh.indices) key.Add(int(i));
    int layer = 0;
    // Place decides between drawing directly, baking now and reusing an earlier bake, and for the
    // last two names the layer.
    const SpriteBakes::Use use = bakes_.Place(key.value(), box, layer);
    if (use == SpriteBakes::Use::Draw) return false;
    if (!layerTextures_[std::size_t(layer)] && !MakeLayer(layer)) {
        bakes_.Clear();  // the layers cannot be made here: draw as without baking
        baking_ = false;
        return false;
    }
    const GLuint layerTexture = layerTextures_[std::size_t(layer)];
    ++stats_.baked;
    if (use == SpriteBakes::Use::Bake) {
        ++stats_.bakedNow;
        // Into the layer, as the sprite would draw on screen but without blending: the
        // colours each pixel would blend in.
        BakeDraw bake{layer, texture, filter, box, GLsizei(bakeIndices_.size()), 0};
        // Opaque and mixed parts go into one draw with the sprite's common filter. Their corners
        // sit in the shared vertices, but the indices are kept apart so that Render does not draw
        // them on screen.
        for (const auto* parts : {&opaqueParts_, &mixedParts_})
            for (const Part& p : *parts) {
                const auto base = std::uint32_t(vertices_.size());
                PushCorners(p, texW, texH);
                const std::uint32_t quad[6] = {base, base + 3, base + 2, base, base + 2, base + 1};
                bakeIndices_.insert(bakeIndices_.end(), quad, quad + 6);
            }
        bake.count = GLsizei(bakeIndices_.size()) - bake.first;
        bakeDraws_.push_back(bake);
    }
    // From the layer: each pixel reads back its own texel, at full colour.
    const float w = float(preparedWidth_), h = float(preparedHeight_);
    // The v handed over is h - y because ToVertex flips it again: with h = 600 and y = 150, v is
    // 450 and 1 - 450 / 600 = 0.25 = 150 / 600. A layer, copied from a framebuffer, has its bottom
    // row first.
    const auto fromLayer = [&](const Part& p) {
        return Part{p.x0,     p.y0, p.x1,     p.y1,           p.x0,
                    h - p.y0, p.x1, h - p.y1, Color::white(), Filter::Nearest};
    };
    // The split survives baking: opaque parts are still copied without blending and still hide the
    // scene.
    if (!opaqueParts_.empty()) {
        Use(layerTexture, Filter::Nearest, false);
        for (const Part& p : opaqueParts_) AddRectangle(fromLayer(p), w, h, true);
    }
    if (!mixedParts_.empty()) {
        Use(layerTexture, Filter::Nearest, true);
        for (const Part& p : mixedParts_) AddRectangle(fromLayer(p), w, h, false);
    }
    return true;
}

// Sorts out what a graphic needs: nothing if wholly transparent, its picture if it is an image
// with a non-empty texture, or else a solid fill in its vertex colours.
void GlUiRenderer::AddGraphic(const Graphic& graphic) {
    graphic.PopulateMesh(mesh_);
    if (mesh_.indices.empty()) return;
    bool visible = false, opaque = true;
    for (const UiMesh::Vertex& v : mesh_.vertices) {
        // Tested after rounding to bytes, as the vertices will carry it: one visible corner is
        // enough to draw the mesh, while opaque needs 255 at every corner.
        const std::uint8_t a = Byte(v.color.a);
        visible = visible || a > 0;
        opaque = opaque && a == 255;
    }
    if (!visible) return;  // draws nothing: not even a blend
    ++stats_.graphics;
    const Image* image = dynamic_cast<const Image*>(&graphic);
    const Texture2D* texture =
        image && image->sprite() ? image->sprite()->texture().get() : nullptr;
    if (texture && texture->width() > 0 && texture->height() > 0) {
        // Get comes before coverage() below, which knows only what Get has uploaded.
        const GLuint name = textures_.Get(image->sprite()->texture());
        Digest picture;  // which picture, as uploaded
        picture.Add(static_cast<const void*>(texture));
        picture.Add(texture->revision());
        picture.Add(texture->width());
        picture.Add(texture->height());
        AddMesh(mesh_, name, float(texture->width()), float(texture->height()), false, 0, 0, opaque,
                textures_.coverage(texture), picture.value());
    } else {
        Font& f = fonts_[0];
        SyncFont(f);  // make sure the texture exists before it is named
        AddMesh(mesh_, f.texture, 1, 1, true, f.atlas->whiteU(), f.atlas->whiteV(), opaque, nullptr,
                0);
    }
}

// Lays the text out in screen pixels, not in the rectangle's units, so that glyphs are rasterised
// at the size they appear and need no scaling when drawn.
void GlUiRenderer::AddText(const Text& text) {
    if (text.text().empty()) return;
    const Color color = text.drawColor();
    if (color.a <= 0.0f) return;
    ++stats_.texts;
    const RectTransform& rt = text.rectTransform();
    const Rect r = rt.rect();
    const Affine2 m = rt.localToScreen();
    // The lengths of the transformed axes are the pixels per unit, whatever the rotation: an axis
    // of (3, 4) has scale 5.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    // A text squeezed to nothing is dropped here, before toScreen divides by these scales.
    if (sx <= 1e-6f || sy <= 1e-6f) return;

    Font& f = FontFor(int(text.fontStyle()));
    FontAtlas& atlas = *f.atlas;
    TextLayoutParams p;
    p.width = r.width * sx;
    p.height = r.height * sy;
    p.alignH = AlignH(text.alignment());
    p.alignV = AlignV(text.alignment());
    p.wrap = text.horizontalOverflow() == HorizontalWrapMode::Wrap;
    p.truncate = text.verticalOverflow() == VerticalWrapMode::Truncate;
    p.lineSpacing = text.lineSpacing();
    if (text.resizeTextForBestFit()) {
        // The limits are scaled like the font size, and kept at 1 or more and in order even if the
        // minimum exceeds the maximum. Without best fit, size 14 at scale 1.5 becomes 21 pixels.
        const int lo = std::max(1, int(std::lround(float(text.resizeTextMinSize()) * sy)));
        const int hi = std::max(lo, int(std::lround(float(text.resizeTextMaxSize()) * sy)));
        p.pixelSize = layout_.BestFit(atlas, text.text(), p, lo, hi);
    } else {
        p.pixelSize = std::max(1, int(std::lround(float(text.fontSize()) * sy)));
    }
    glyphs_.clear();
    layout_.Layout(atlas, text.text(), p, glyphs_);
    if (glyphs_.empty()) return;

    // Comes after the layout, which may have rasterised new glyphs, and before Use, which needs
    // the texture's name to exist.
    SyncFont(f);
    // Upright text sits on whole pixels, its glyphs' texels on pixels.
    const bool upright = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d > 0;
    Use(f.texture, upright ? Filter::Nearest : Filter::Own, true);
    const std::uint8_t cr = Byte(color.r), cg = Byte(color.g), cb = Byte(color.b),
                       ca = Byte(color.a);
    // Upright, unmirrored text snaps to whole pixels so that it stays crisp.
    const Vector2 topLeft = m.Apply({r.xMin(), r.yMax()});
    // Rounding the corner once moves the text as a whole and keeps the spacing between its glyphs.
    const float ox = std::round(topLeft.x), oy = std::round(topLeft.y);
    const auto toScreen = [&](float gx, float gy) -> Vector2 {
        // The layout measures y downwards from the top left corner while the screen's y points up,
        // hence the subtraction.
        if (upright) return {ox + gx, oy - gy};
        // The transform multiplies by the scale again, so pixels are first turned back into units:
        // 30 pixels at scale 2 are 15 units.
        return m.Apply({r.xMin() + gx / sx, r.yMax() - gy / sy});
    };
    for (const GlyphQuad& q : glyphs_) {
        const auto base = std::uint32_t(vertices_.size());
        const Vector2 c0 = toScreen(q.x0, q.y1), c1 = toScreen(q.x0, q.y0),
                      c2 = toScreen(q.x1, q.y0), c3 = toScreen(q.x1, q.y1);
        // The glyphs' coordinates are already fractions of the atlas with the top row first, so
        // they bypass ToVertex and its flip.
        vertices_.push_back({c0.x, c0.y, q.u0, q.v1, cr, cg, cb, ca});
        vertices_.push_back({c1.x, c1.y, q.u0, q.v0, cr, cg, cb, ca});
        vertices_.push_back({c2.x, c2.y, q.u1, q.v0, cr, cg, cb, ca});
        vertices_.push_back({c3.x, c3.y, q.u1, q.v1, cr, cg, cb, ca});
        // Goes into the batch opened by Use above, so texts that follow each other in the same
        // face and filter are drawn together.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace eng::gl
