/*
 * Fetches pictures by address, decodes them on a background job and shares the finished textures
 * through a bounded cache. Fetch tries the cache, a running fetch and a remembered failure before
 * it starts a download; Ready then moves the picture through its stages, one poll at a time.
 * Cache, failures and running fetches sit in one unlocked static state, so everything but Decode
 * belongs on the frame thread. The job gets shared ownership of its buffers and decoder and a copy
 * of the limits.
 */
#include "engine/platform/RemotePicture.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/RemoteText.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "engine/platform/Texture2D.h"

namespace eng {

namespace {

struct Cached {
    std::string url;
    std::shared_ptr<Texture2D> texture;
    std::size_t bytes = 0;
    std::uint64_t lastUsed = 0;
};
struct Failed {
    std::string url;
    double at = 0.0;  // real time of the failure
};
struct PictureState {
    RemotePicture::Limits limits;
    std::vector<Cached> cache;
    std::size_t cachedBytes = 0;
    // A counter, not a time: it rises at each cache insert or hit, so no two entries tie when the
    // oldest is sought.
    std::uint64_t useClock = 0;
    std::vector<Failed> failures;
    // Weak, so the list does not keep alive a picture its callers have dropped.
    std::vector<std::weak_ptr<RemotePicture>> underWay;
};
PictureState& State() {
    static PictureState state;
    return state;
}

double Now() {
    return Time::unscaledTimeAsDouble();
}

void RememberFailure(const std::string& url) {
    PictureState& s = State();
    // Also sweeps out failures whose hold has run out, and keeps one entry per address.
    std::erase_if(s.failures, [&](const Failed& f) {
        return f.url == url || Now() - f.at >= s.limits.failureHoldoff;
    });
    s.failures.push_back({url, Now()});
}

void Cache(const std::string& url, const std::shared_ptr<Texture2D>& texture) {
    PictureState& s = State();
    const std::size_t bytes = texture->pixels().size();
    // Evicting everything would not make room for this one, so it stays uncached; the caller still
    // has its texture.
    if (bytes > s.limits.cacheBytes) return;
    while (s.cachedBytes + bytes > s.limits.cacheBytes && !s.cache.empty()) {
        auto oldest = std::min_element(
            s.cache.begin(), s.cache.end(),
            [](const Cached& a, const Cached& b) { return a.lastUsed < b.lastUsed; });
        // Eviction drops only the cache's reference; a texture still in use elsewhere lives on.
        s.cachedBytes -= oldest->bytes;
        s.cache.erase(oldest);
    }
    s.cache.push_back({url, texture, bytes, ++s.useClock});
    s.cachedBytes += bytes;
}

// Averages k x k blocks (the last row and column of blocks may be smaller).
ImageDecoder::Image Shrink(const ImageDecoder::Image& in, int k) {
    ImageDecoder::Image out;
    // Rounds up so a partial block gets its pixel: 1025 wide with k = 2 gives 513, the last
    // averaging a single column.
    out.width = (in.width + k - 1) / k;
    out.height = (in.height + k - 1) / k;
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned n = 0;
            for (int yy = y * k; yy < std::min(in.height, (y + 1) * k); ++yy) {
                for (int xx = x * k; xx < std::min(in.width, (x + 1) * k); ++xx) {
                    const std::uint8_t* p =
                        &in.rgba[(std::size_t(yy) * std::size_t(in.width) + std::size_t(xx)) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    ++n;
                }
            }
            std::uint8_t* q =
                &out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 samples gives (7 + 2) / 4 = 2, not
            // 1.
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

bool TooLarge(int w, int h, const RemotePicture::Limits& limits, std::string& error) {
    // Both limits are inclusive: by default 2048x2048 needs exactly 16 MiB and passes.
    if (w <= limits.maxSide && h <= limits.maxSide &&
        std::size_t(w) * std::size_t(h) * 4 <= limits.maxDecodedBytes)
        return false;
    error = "picture too large (" + std::to_string(w) + "x" + std::to_string(h) + "; at most " +
            std::to_string(limits.maxSide) + " px a side and " +
            std::to_string(limits.maxDecodedBytes) + " bytes decoded)";
    return true;
}

}  // namespace

RemotePicture::RemotePicture(Key, std::string url) : url_(std::move(url)) {}

bool RemotePicture::Decode(ImageDecoder& decoder, std::span<const std::uint8_t> bytes,
                           const Limits& limits, ImageDecoder::Image& out, std::string& error) {
    int w = 0, h = 0;
    if (!decoder.Measure(bytes, w, h, error)) return false;
    if (TooLarge(w, h, limits, error)) return false;
    ImageDecoder::Image image;
    if (!decoder.Decode(bytes, image, error)) {
        if (error.empty()) error = "not a picture";
        return false;
    }
    // Shrink indexes the buffer by width and height, so its size must match them exactly.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        error = "the decoder returned an inconsistent picture";
        return false;
    }
    // Checked again because the decoded size may differ from the one Measure gave.
    if (TooLarge(image.width, image.height, limits, error)) return false;
    const int side = std::max(image.width, image.height);
    const int fit = std::max(1, limits.fitSide);
    // Takes the smallest whole factor that brings the longer side within fit: 1500 against 1024
    // gives (1500 + 1023) / 1024 = 2, so 750.
    out = side > fit ? Shrink(image, (side + fit - 1) / fit) : std::move(image);
    return true;
}

std::shared_ptr<RemotePicture> RemotePicture::Fetch(const std::string& url) {
    PictureState& s = State();
    auto picture = std::make_shared<RemotePicture>(Key{}, url);
    // Lets Wait() make an owning pointer, so the awaiter keeps the picture alive.
    picture->self_ = picture;
    for (Cached& c : s.cache) {
        if (c.url == url) {
            c.lastUsed = ++s.useClock;
            picture->texture_ = c.texture;
            picture->stage_ = Stage::Done;
            return picture;
        }
    }
    std::erase_if(s.underWay, [](const std::weak_ptr<RemotePicture>& w) { return w.expired(); });
    // Finished pictures are passed over even if someone still holds them: a success already
    // evicted from the cache is downloaded anew, a failure is judged by the list below.
    for (const auto& w : s.underWay)
        if (auto running = w.lock();
            running && running->url_ == url && running->stage_ != Stage::Done)
            return running;
    for (const Failed& f : s.failures) {
        // (A clock that went back, as when a new runtime starts, ends the hold.)
        const double age = Now() - f.at;
        if (f.url == url && age >= 0.0 && age < s.limits.failureHoldoff) {
            // Set directly, not through Fail, which would restart the hold at each attempt.
            picture->stage_ = Stage::Done;
            picture->error_ = "it failed a moment ago; not fetched again yet";
            return picture;
        }
    }
    HttpLimits download = Http::limits();
    // The stricter of the two download limits wins.
    download.maxBytes = std::min(download.maxBytes, s.limits.maxDownloadBytes);
    picture->request_ = Http::Get(url, download);
    s.underWay.push_back(picture);
    return picture;
}

bool RemotePicture::Ready() {
    if (stage_ == Stage::Download) {
        if (request_->pending()) return false;
        std::shared_ptr<HttpRequest> request = std::move(request_);
        if (!request->ok()) {
            Fail(request->error());  // Http has logged why
            return true;
        }
        std::shared_ptr<ImageDecoder> decoder = Texture2D::sharedDecoder();
        if (!decoder) {
            Fail("no image decoder is installed");
            Log::Warning("Texture2D.LoadImage: " + error_ + " (" + RemoteText::ForLog(url_) + ")");
            return true;
        }
        // Shared with the job, which captures no pointer to this picture, so dropping the picture
        // mid-decode leaves the worker's buffers valid.
        decoding_ = std::make_shared<Decoding>();
        decoding_->bytes = request->body();
        job_ = BackgroundWork::Run([d = decoding_, decoder, limits = State().limits] {
            d->ok = Decode(*decoder, d->bytes, limits, d->image, d->error);
        });
        stage_ = Stage::Decode;
    }
    if (stage_ == Stage::Decode) {
        // Until the job is done the worker may still be writing these results, so none is read
        // earlier.
        if (!job_->done()) return false;
        job_.reset();
        std::shared_ptr<Decoding> d = std::move(decoding_);
        if (!d->ok) {
            Fail(d->error);
            // A failed download or a missing decoder does not set this; only a decode that was
            // tried and refused does.
            undecodable_ = true;
            Log::Warning("Texture2D.LoadImage: " + error_ + " (" + RemoteText::ForLog(url_) + ", " +
                         std::to_string(d->bytes.size()) + " bytes)");
            return true;
        }
        auto texture = std::make_shared<Texture2D>();
        texture->SetPixels(d->image.width, d->image.height, std::move(d->image.rgba));
        texture_ = std::move(texture);
        Cache(url_, texture_);
        stage_ = Stage::Done;
    }
    return true;
}

void RemotePicture::Fail(std::string error) {
    error_ = std::move(error);
    stage_ = Stage::Done;
    RememberFailure(url_);
}

void RemotePicture::Awaiter::await_suspend(
    coro::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineState& st = *h.promise().state;
    // The raw pointer stays valid while the routine sleeps, because the awaiter that owns the
    // picture lives in the suspended coroutine.
    st.wait = {RoutineWait::Kind::Poll, detail::CurrentFrame(), 0.0,
               [](void* p) { return static_cast<RemotePicture*>(p)->Ready(); }, picture.get()};
    st.leaf = h;
}

const RemotePicture::Limits& RemotePicture::limits() {
    return State().limits;
}

void RemotePicture::SetLimits(const Limits& limits) {
    // Lowering cacheBytes evicts nothing by itself; that waits for the next insert. A decode
    // already started keeps its old limits.
    State().limits = limits;
}

void RemotePicture::Forget() {
    PictureState& s = State();
    s.cache.clear();
    s.cachedBytes = 0;
    s.failures.clear();
    // Fetches in progress carry on for their holders and still record their result; a new Fetch of
    // the same address no longer joins them.
    s.underWay.clear();
}

std::size_t RemotePicture::cachedBytes() {
    return State().cachedBytes;
}

std::size_t RemotePicture::cachedCount() {
    return State().cache.size();
}

}  // namespace eng
