#include "engine/platform/SaveFolderLock.h"

#if defined(__EMSCRIPTEN__)

namespace eng {

// One page plays on one save: there is no second game to keep out.
SaveFolderLock::State SaveFolderLock::Acquire(const std::string&) {
    state_ = State::Held;
    return state_;
}

void SaveFolderLock::Release() {
    state_ = State::Unavailable;
}

}  // namespace eng

#else

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace eng {

namespace {

// One open lock file per folder and process: a second open of the same file would not share
// the first one's lock, so the stores of one process count their users here instead.
struct Holder {
    int fd = -1;
    int users = 0;
};

// Never destroyed: stores kept in other static objects release their locks at exit, after
// function-local statics of this file would already be gone.
std::mutex& HoldersMutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::map<std::string, Holder>& Holders() {
    static auto* holders = new std::map<std::string, Holder>;
    return *holders;
}

std::string LockPath(const std::string& directory) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(directory, ec);
    if (ec || dir.empty()) dir = directory;
    return (dir / SaveFolderLock::kFileName).string();
}

}  // namespace

SaveFolderLock::State SaveFolderLock::Acquire(const std::string& directory) {
    if (!key_.empty()) return state_;
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const std::string path = LockPath(directory);
    std::lock_guard<std::mutex> guard(HoldersMutex());
    Holder& holder = Holders()[path];
    if (holder.users == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            Holders().erase(path);
            state_ = State::Unavailable;
            return state_;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            Holders().erase(path);
            state_ = State::Busy;
            return state_;
        }
        holder.fd = fd;
    }
    ++holder.users;
    key_ = path;
    state_ = State::Held;
    return state_;
}

void SaveFolderLock::Release() {
    if (key_.empty()) return;
    std::lock_guard<std::mutex> guard(HoldersMutex());
    auto it = Holders().find(key_);
    if (it != Holders().end() && --it->second.users == 0) {
        ::close(it->second.fd);
        Holders().erase(it);
    }
    key_.clear();
    state_ = State::Unavailable;
}

}  // namespace eng

#endif
