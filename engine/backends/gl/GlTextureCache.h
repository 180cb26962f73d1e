#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/backends/gl/AlphaCoverage.h"
#include "engine/backends/gl/GlApi.h"

namespace eng {
class Texture2D;
}

namespace eng::gl {

// GPU copies of Texture2D pictures, uploaded on first use and again whenever the
// picture's revision changes. Textures whose Texture2D is gone are deleted by Purge.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture name for the picture (white for null or empty pictures).
    GLuint Get(const std::shared_ptr<const Texture2D>& texture);
    GLuint white();
    // Whether every texel of the picture, as last uploaded by Get, is fully opaque (false
    // for pictures Get has not seen).
    bool opaque(const Texture2D* texture) const;
    // Where the picture, as last uploaded by Get, is opaque and where transparent (null for
    // pictures Get has not seen).
    const AlphaCoverage* coverage(const Texture2D* texture) const;
    // Deletes the textures of pictures that no longer exist.
    void Purge();
    std::size_t size() const { return entries_.size(); }
    // Whether the pixels of pictures marked not readable are freed once uploaded (off by
    // default). Only for the one renderer of a run: another could not upload them again.
    void SetReleaseUnreadable(bool on) { releaseUnreadable_ = on; }
    // Bytes of the textures held, their smaller mipmap levels included.
    std::size_t bytes() const;

private:
    struct Entry {
        std::weak_ptr<const Texture2D> source;
        GLuint name = 0;
        std::uint32_t revision = 0;
        AlphaCoverage coverage;
        int width = 0, height = 0;
    };
    static void Upload(GLuint name, const Texture2D& texture);
    static AlphaCoverage CoverageOf(const Texture2D& texture);

    std::unordered_map<const Texture2D*, Entry> entries_;
    GLuint white_ = 0;
    bool releaseUnreadable_ = false;
};

// Creates an RGBA8 texture (top row first in memory) with linear filtering.
GLuint CreateTexture(int width, int height, const std::uint8_t* rgba, bool repeat, bool mipmaps);

}  // namespace eng::gl
