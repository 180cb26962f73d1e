#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/BackgroundWork.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/scene/Routine.h"

namespace eng {

class HttpRequest;
class Texture2D;

// A picture from the network (a promotion's banner), bounded at every step: a download of
// at most maxDownloadBytes; a header that says more than maxSide pixels a side or more than
// maxDecodedBytes of pixels is refused before any pixel memory is taken; decoding and the
// downscale to fit within fitSide pixels a side happen off the frame thread (BackgroundWork).
// Finished pictures are kept in a cache of at most cacheBytes of pixels (least recently
// used go first); an address that failed is not fetched again for failureHoldoff seconds.
//
//     auto picture = RemotePicture::Fetch(url);
//     co_await picture->Wait();
//     if (picture->ok()) image.SetSprite(... picture->texture() ...);
//
// A failed download is logged by Http; a refused or undecodable picture logs one warning
// "Texture2D.LoadImage: <reason> (<url>, <n> bytes)", the URL escaped and cut short.
class RemotePicture {
    struct Key {};

public:
    struct Limits {
        std::size_t maxDownloadBytes = 2u << 20;
        int maxSide = 2048;
        std::size_t maxDecodedBytes = 16u << 20;
        int fitSide = 1024;
        std::size_t cacheBytes = 4u << 20;
        double failureHoldoff = 300.0;  // seconds of real time
    };

    RemotePicture(Key, std::string url);

    // The picture at `url`: the cached one, the download under way, a failure still held
    // off (failed at once), or a new download.
    static std::shared_ptr<RemotePicture> Fetch(const std::string& url);
    static const Limits& limits();
    static void SetLimits(const Limits& limits);
    // Empties the cache and forgets failures (tests; a changed network).
    static void Forget();
    static std::size_t cachedBytes();
    static std::size_t cachedCount();

    const std::string& url() const { return url_; }
    // Advances the picture (on the frame thread); true once it has ended either way.
    bool Ready();
    bool ok() const { return texture_ != nullptr; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const std::string& error() const { return error_; }
    // It downloaded but is no picture we show (refused or undecodable).
    bool undecodable() const { return undecodable_; }

    struct Awaiter {
        std::shared_ptr<RemotePicture> picture;
        bool await_ready() const noexcept { return picture->Ready(); }
        void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter Wait() { return Awaiter{self_.lock()}; }

    // Decodes within the limits, downscaled to fit; false with the reason. Any thread.
    static bool Decode(ImageDecoder& decoder, std::span<const std::uint8_t> bytes,
                       const Limits& limits, ImageDecoder::Image& out, std::string& error);

private:
    enum class Stage : std::uint8_t { Download, Decode, Done };
    struct Decoding {
        std::vector<std::uint8_t> bytes;
        ImageDecoder::Image image;
        std::string error;
        bool ok = false;
    };
    void Fail(std::string error);

    std::string url_;
    Stage stage_ = Stage::Download;
    std::shared_ptr<HttpRequest> request_;
    std::shared_ptr<Decoding> decoding_;
    std::shared_ptr<BackgroundJob> job_;
    std::shared_ptr<Texture2D> texture_;
    std::string error_;
    bool undecodable_ = false;
    std::weak_ptr<RemotePicture> self_;
};

}  // namespace eng
