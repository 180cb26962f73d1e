/*
 * Keeps one GL texture per picture, keyed by the picture's address, and hands out its name. Get
 * does the work: it drops an entry whose address now belongs to another picture, creates a missing
 * one, and uploads again when the revision differs, measuring the alpha coverage beside each
 * upload. The coverage queries read what Get stored, so they depend on Get having run for that
 * picture. Purge and the destructor delete GL names, which need the context that made them.
 */
#include "engine/backends/gl/GlTextureCache.h"

#include "engine/backends/gl/MipChain.h"
#include "engine/platform/Texture2D.h"

namespace eng::gl {

GLuint CreateTexture(int width, int height, const std::uint8_t* rgba, bool repeat, bool mipmaps) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Levels below the full size are filled here at once: the trilinear minifying filter set above
    // needs a complete chain, and an incomplete texture samples as black.
    if (mipmaps) MipChain::Upload(rgba, width, height);
    return name;
}

GlTextureCache::~GlTextureCache() {
    if (!Loaded()) return;
    for (auto& [ptr, e] : entries_) glDeleteTextures(1, &e.name);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::white() {
    if (!white_) {
        const std::uint8_t px[4] = {255, 255, 255, 255};
        white_ = CreateTexture(1, 1, px, true, false);
    }
    return white_;
}

void GlTextureCache::Upload(GLuint name, const Texture2D& texture) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
    MipChain::Upload(texture.pixels().data(), texture.width(), texture.height());
}

AlphaCoverage GlTextureCache::CoverageOf(const Texture2D& texture) {
    return AlphaCoverage(texture.width(), texture.height(), texture.pixels());
}

bool GlTextureCache::opaque(const Texture2D* texture) const {
    const AlphaCoverage* c = coverage(texture);
    return c && c->opaque();
}

const AlphaCoverage* GlTextureCache::coverage(const Texture2D* texture) const {
    const auto it = entries_.find(texture);
    return it != entries_.end() ? &it->second.coverage : nullptr;
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return white();
    auto it = entries_.find(texture.get());
    // The weak pointer tells a reused address apart: lock() gives null once the old picture is
    // gone, which never equals the non-null picture asked for.
    if (it != entries_.end() && it->second.source.lock() != texture) {
        // Another picture now lives where a deleted one was: start over.
        glDeleteTextures(1, &it->second.name);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        if (texture->pixelsReleased()) return white();  // uploaded by another renderer
        Entry e;
        e.source = texture;
        e.revision = texture->revision();
        e.coverage = CoverageOf(*texture);
        e.width = texture->width();
        e.height = texture->height();
        e.name = CreateTexture(texture->width(), texture->height(), texture->pixels().data(), true,
                               true);
        // Has to stay after the coverage and the upload, which both read the pixels.
        if (releaseUnreadable_) texture->ReleasePixels();
        return entries_.emplace(texture.get(), std::move(e)).first->second.name;
    }
    // Same picture with changed contents: the texture name stays, so batches that already hold it
    // remain valid, while storage, coverage and size are renewed together.
    if (it->second.revision != texture->revision()) {
        Upload(it->second.name, *texture);
        it->second.revision = texture->revision();
        it->second.coverage = CoverageOf(*texture);
        it->second.width = texture->width();
        it->second.height = texture->height();
        if (releaseUnreadable_) texture->ReleasePixels();
    }
    return it->second.name;
}

std::size_t GlTextureCache::bytes() const {
    std::size_t total = white_ ? 4 : 0;
    // An estimate from the sizes stored at upload, which works after the pixels are released: 256
    // by 256 counts 262144 + 87381 bytes.
    for (const auto& [ptr, e] : entries_) {
        // A full mipmap chain adds a third to the picture's own texels.
        const std::size_t base = std::size_t(e.width) * std::size_t(e.height) * 4;
        total += base + base / 3;
    }
    return total;
}

void GlTextureCache::Purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            // The name lives in the entry, so it is deleted before the erase; erase returns the
            // next entry, which is why only the other branch advances.
            glDeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::gl
