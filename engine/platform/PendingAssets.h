#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ParallelWork.h"

namespace eng {

// The assets of one kind whose content is still to be made (pictures to paint, sounds to
// synthesise): each registers when created, and MakeAll makes every one still alive at
// once, spread over the cores, so that the first picture or sound of a scene makes them all
// while the scene loads, never one by one in the middle of it.
template <class T>
class PendingAssets {
public:
    void Add(const std::shared_ptr<const T>& asset) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Assets dropped unmade stay listed until the next MakeAll; clear them out now and then.
        if (waiting_.size() >= pruneAt_) {
            waiting_.erase(
                std::remove_if(waiting_.begin(), waiting_.end(),
                               [](const std::weak_ptr<const T>& w) { return w.expired(); }),
                waiting_.end());
            pruneAt_ = std::max<std::size_t>(64, waiting_.size() * 2);
        }
        waiting_.push_back(asset);
    }

    // Calls make(asset) for every asset still alive, each once, on several threads; what a
    // call returns other than "" is logged as an error, on the calling thread.
    template <class Make>
    void MakeAll(Make make) {
        std::vector<std::shared_ptr<const T>> alive;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            alive.reserve(waiting_.size());
            for (const std::weak_ptr<const T>& w : waiting_)
                if (std::shared_ptr<const T> asset = w.lock()) alive.push_back(std::move(asset));
            waiting_.clear();
        }
        std::vector<std::string> errors(alive.size());
        ParallelWork::For(alive.size(), [&](std::size_t i) { errors[i] = make(*alive[i]); });
        for (const std::string& e : errors)
            if (!e.empty()) Log::Error(e);
    }

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<const T>> waiting_;
    std::size_t pruneAt_ = 64;
};

}  // namespace eng
