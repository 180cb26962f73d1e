/*
 * Reads a whole regular file into a string, refusing other kinds of file and sizes above the
 * limit. Type and size are taken from the open descriptor, so they belong to the very file that is
 * read. Every failure sets problem and empties text, and the result is simply whether problem
 * stayed empty.
 */
#include "engine/platform/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

}  // namespace

bool ReadFileText(const std::string& path, std::size_t maxBytes, std::string& text,
                  std::string& problem, int* openError) {
    text.clear();
    problem.clear();
    if (openError) *openError = 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the type check then
    // refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Set only when the open itself fails; later failures leave it 0, so a caller can tell a
        // missing file from an unreadable one.
        if (openError) *openError = error;
        problem = std::string("can't open the file: ") + std::strerror(error);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        problem = std::string("can't read the file: ") + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = std::string("not a regular file (") + KindOf(st.st_mode) + ")";
    } else if (std::size_t(st.st_size) > maxBytes) {
        problem = "too large: " + std::to_string(st.st_size) + " bytes, at most " +
                  std::to_string(maxBytes);
    } else {
        // A file that grows while it is read is cut at the size it had; one that shrinks
        // reads as what is there.
        text.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::string("can't read the file: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        text.resize(got);
    }
    ::close(fd);
    if (!problem.empty()) text.clear();
    return problem.empty();
}

}  // namespace eng
