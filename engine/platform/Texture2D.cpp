/*
 * Keeps an RGBA8 picture on the CPU whose pixels may be set at once, decoded from a file or
 * painted later. A late picture holds its painter and waits in a shared list; the first read of
 * any waiting picture paints the whole list. LoadImage and SetPixels check their input before
 * touching a member, then drop the painter, raise the revision and clear the released flag, so a
 * refused call changes nothing.
 */
#include "engine/platform/Texture2D.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/PendingAssets.h"

namespace eng {

namespace {
// Held as a shared_ptr so that copies given out by sharedDecoder outlive a later SetDecoder.
std::shared_ptr<ImageDecoder>& Decoder() {
    static std::shared_ptr<ImageDecoder> decoder;
    return decoder;
}
PendingAssets<Texture2D>& Unpainted() {
    static PendingAssets<Texture2D> pending;
    return pending;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::Painted(int width, int height, Painter painter) {
    auto texture = std::make_shared<Texture2D>();
    texture->width_ = width > 0 ? width : 0;
    texture->height_ = height > 0 ? height : 0;
    texture->revision_ = 1;  // as if its pixels were set
    if (painter) {
        texture->painter_ = std::move(painter);
        Unpainted().Add(texture);
    } else {
        // Without a painter the picture is transparent black at once and never joins the waiting
        // list; 4x2 takes 32 bytes.
        texture->pixels_.assign(std::size_t(texture->width_) * std::size_t(texture->height_) * 4,
                                0);
    }
    return texture;
}

void Texture2D::PaintPending() {
    Unpainted().MakeAll([](const Texture2D& t) { return t.Paint(); });
}

// Runs through a const reference, hence the mutable members. The revision stays put, because it
// already counted these pixels when the picture was made.
std::string Texture2D::Paint() const {
    if (!painter_) return "";
    const Painter painter = std::move(painter_);
    // A moved-from std::function may still hold something, so it is emptied explicitly;
    // pixelsPending() and a second Paint rely on that.
    painter_ = nullptr;
    std::vector<std::uint8_t> rgba = painter();
    const std::size_t size = std::size_t(width_) * std::size_t(height_) * 4;
    std::string error;
    if (rgba.size() != size) {
        error = "Texture2D: a painter gave " + std::to_string(rgba.size()) + " bytes for a " +
                std::to_string(width_) + "x" + std::to_string(height_) + " picture";
        rgba.assign(size, 0);
    }
    pixels_ = std::move(rgba);
    return error;
}

Texture2D::Texture2D(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(std::size_t(width_) * std::size_t(height_) * 4, 0) {}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    ImageDecoder* decoder = Decoder().get();
    std::string error;
    // Decoding goes into a local image, so a decoder that fails halfway cannot spoil the current
    // picture.
    ImageDecoder::Image image;
    if (!decoder) {
        error = "no image decoder is installed";
    } else if (bytes.empty()) {
        error = "no data";
    } else if (!decoder->Decode(bytes, image, error)) {
        if (error.empty()) error = "not a picture";
    } else if (image.width <= 0 || image.height <= 0 ||
               image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        error = "the decoder returned an inconsistent picture";
    }
    if (!error.empty()) {
        Log::Warning("Texture2D.LoadImage: " + error + " (" + std::to_string(bytes.size()) +
                     " bytes)");
        return false;
    }
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.rgba);
    // A painter left here would paint over the loaded pixels at the next read.
    painter_ = nullptr;
    ++revision_;
    released_ = false;
    return true;
}

bool Texture2D::SetPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    // The sign tests come first: a negative size cast to size_t would become huge. A 0x0 picture
    // with no bytes is accepted.
    if (width < 0 || height < 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(rgba.begin(), rgba.end());
    painter_ = nullptr;
    ++revision_;
    released_ = false;
    return true;
}

void Texture2D::SetDecoder(std::unique_ptr<ImageDecoder> decoder) {
    Decoder() = std::move(decoder);
}

ImageDecoder* Texture2D::decoder() {
    return Decoder().get();
}

std::shared_ptr<ImageDecoder> Texture2D::sharedDecoder() {
    return Decoder();
}

bool Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t>&& rgba) {
    // A refused buffer has not been moved from, so the caller still has its contents.
    if (width < 0 || height < 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    painter_ = nullptr;
    ++revision_;
    released_ = false;
    return true;
}

void Texture2D::ReleasePixels() const {
    // A picture still waiting for its painter has no pixels to free yet.
    if (readable_ || released_ || painter_) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    released_ = true;
}

}  // namespace eng
