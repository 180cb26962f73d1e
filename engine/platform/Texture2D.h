#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/ImageDecoder.h"

namespace eng {

// A picture in memory: width × height RGBA8 pixels, top row first. Renderers upload it
// again whenever revision() changes.
//
// A picture drawn in code may be painted only once something reads its pixels (a headless
// ride never does): see Painted. Its size and revision are known from the start.
class Texture2D {
public:
    // Straight-alpha RGBA8 of the picture's size, top row first.
    using Painter = std::function<std::vector<std::uint8_t>()>;

    Texture2D() = default;
    // Transparent black.
    Texture2D(int width, int height);

    // A width × height picture that `painter` paints on first read of its pixels. The first
    // read paints every picture still waiting (PaintPending), so that the renderer's first
    // picture of a scene paints the hidden screens' pictures too, before anything shows. A
    // painter must work from what it captured alone: pictures are painted side by side on
    // several threads. Pixels of the wrong size are logged and leave the picture transparent.
    static std::shared_ptr<Texture2D> Painted(int width, int height, Painter painter);
    // Paints every picture still waiting for its first read.
    static void PaintPending();
    bool pixelsPending() const { return static_cast<bool>(painter_); }

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<const std::uint8_t> pixels() const {
        if (painter_) PaintPending();
        return pixels_;
    }
    std::uint32_t revision() const { return revision_; }

    // A picture only drawn (nothing reads its pixels back) can be marked not readable; a
    // renderer that drops uploaded copies then frees its pixels once the GPU has them. The
    // size and revision stay; pixels() reads empty until the picture is set again.
    bool isReadable() const { return readable_; }
    void SetReadable(bool readable) { readable_ = readable; }
    bool pixelsReleased() const { return released_; }
    // Frees the pixels of a picture that is not readable; a readable one keeps them. Const:
    // the picture stays the same, only its CPU copy goes.
    void ReleasePixels() const;

    // Replaces the picture by a decoded PNG or JPEG, taking its size. On bad data it logs
    // why, returns false and leaves the texture as it was.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    // Replaces the picture by raw RGBA8 pixels; false (unchanged) if the sizes disagree.
    bool SetPixels(int width, int height, std::span<const std::uint8_t> rgba);
    // The same, taking the buffer over instead of copying it.
    bool SetPixels(int width, int height, std::vector<std::uint8_t>&& rgba);

    // The decoder LoadImage uses. None is installed by default: the application installs
    // one (StbImageDecoder), and without it LoadImage fails.
    static void SetDecoder(std::unique_ptr<ImageDecoder> decoder);
    static ImageDecoder* decoder();
    // The decoder for work off the frame thread: it stays alive while the work holds it, even
    // if another is installed meanwhile.
    static std::shared_ptr<ImageDecoder> sharedDecoder();

private:
    // Runs the painter, if it has not run yet; what went wrong, or "".
    std::string Paint() const;

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    std::uint32_t revision_ = 0;
    bool readable_ = true;
    mutable bool released_ = false;
    mutable Painter painter_;
};

}  // namespace eng
