#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/BackgroundWork.h"
#include "engine/platform/HttpRequest.h"

namespace eng {

// A download turned into a value of type T by a parse function that runs off the frame
// thread once the download has ended, exactly once however many readers share it. Ready()
// advances it (on the frame thread, without waiting) and says whether it has ended; ok()
// then says whether value() holds the parse of a 2xx response.
template <class T>
class ParsedDownload {
public:
    using Parse = std::function<T(std::string_view)>;

    ParsedDownload(std::shared_ptr<HttpRequest> request, Parse parse)
        : request_(std::move(request)), parse_(std::move(parse)) {}

    const std::shared_ptr<HttpRequest>& request() const { return request_; }

    bool Ready() {
        if (done_) return true;
        if (!job_) {
            if (request_->pending()) return false;
            if (!request_->ok()) return done_ = true;  // Http has logged why
            job_ =
                BackgroundWork::Run([request = request_, parse = std::move(parse_),
                                     result = result_] { result->value = parse(request->text()); });
        }
        if (!job_->done()) return false;
        job_.reset();
        ok_ = true;
        return done_ = true;
    }
    bool ok() const { return ok_; }
    const T& value() const { return result_->value; }

private:
    struct Result {
        T value{};
    };
    std::shared_ptr<HttpRequest> request_;
    Parse parse_;
    std::shared_ptr<Result> result_ = std::make_shared<Result>();
    std::shared_ptr<BackgroundJob> job_;
    bool done_ = false;
    bool ok_ = false;
};

}  // namespace eng
