/*
 * Saves integer preferences as a checksummed text file and loads them back, treating whatever does
 * not verify as damaged. Load and Save each try the folder lock first if that has not been done; a
 * store that is locked out still reads but neither saves nor moves files. Load decodes the whole
 * file or returns no values, and a refused file is renamed out of the way. If that rename fails, a
 * flag carries over to Save, which tries it again before it writes.
 */
#include "engine/platform/FilePrefsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Crc32.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {

constexpr std::string_view kHeader = "metrocab-prefs 1\n";
constexpr std::string_view kEnd = "end ";
constexpr std::string_view kTempInfix = ".tmp.";
constexpr std::size_t kMaxFileSize = 16 << 20;  // far beyond any real save
constexpr int kMaxDamagedCopies = 1000;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::uint32_t Checksum(std::string_view text) {
    return Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// These four bytes would break the line format or the escaping itself; other bytes pass unchanged.
// The key "a=b%" becomes "a%3Db%25".
void AppendEscaped(std::string& out, std::string_view key) {
    for (char c : key) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '=':
                out += "%3D";
                break;
            case '\n':
                out += "%0A";
                break;
            case '\r':
                out += "%0D";
                break;
            default:
                out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the '%'. For "%3D" i is 0 and the size 3, so it passes and gives
        // 3 * 16 + 13 = 61, the '='; a text ending in "%3" is refused.
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The number must fill the whole text: "12x", " 12" and "+12" are refused, as are values that do
// not fit T.
template <class T>
bool ParseNumber(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Writes all of `text`, retrying after interruptions and short writes.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

FilePrefsStore::FilePrefsStore() : FilePrefsStore(DefaultDirectory()) {}

FilePrefsStore::FilePrefsStore(std::string directory) : directory_(std::move(directory)) {
    // The call to back() below needs a non-empty string. "saves" and "saves/" lead to the same
    // file.
    if (directory_.empty()) directory_ = ".";
    path_ = directory_;
    if (path_.back() != '/') path_ += '/';
    path_ += kFileName;
}

std::string FilePrefsStore::DefaultDirectory() {
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the convention says.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/metrocab";
    const char* home = std::getenv("HOME");
    std::string base;
    if (home && home[0] != '\0') {
        base = home;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        base = pw->pw_dir;
    } else {
        base = ".";
    }
    return base + "/.local/share/metrocab";
}

std::string FilePrefsStore::Encode(const Values& values) {
    std::string text(kHeader);
    for (const auto& [key, value] : values) {
        AppendEscaped(text, key);
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    char trailer[64];
    // The sum is taken before the end line is appended, so it covers the header and entries alone.
    // One entry a = 5 gives the header, "a=5" and "end 1 " with eight hex digits.
    std::snprintf(trailer, sizeof(trailer), "%zu %08x\n", values.size(), unsigned(Checksum(text)));
    text += kEnd;
    text += trailer;
    return text;
}

// Checks the frame first (header, end line, checksum) and parses entries only after that. On every
// refusal values is left empty and problem says why; on success problem is not touched.
bool FilePrefsStore::Decode(std::string_view text, Values& values, std::string& problem) {
    values.clear();
    if (text.empty()) {
        problem = "the file is empty";
        return false;
    }
    if (!text.starts_with(kHeader)) {
        problem = "unknown header";
        return false;
    }
    // Entry lines always hold a '=', the end line never; it must be the last line.
    std::size_t endStart = std::string_view::npos;
    for (std::size_t pos = kHeader.size(); pos < text.size();) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? eol : eol - pos);
        if (line.starts_with(kEnd) && line.find('=') == std::string_view::npos) {
            endStart = pos;
            if (eol != std::string_view::npos && eol + 1 != text.size()) {
                problem = "data after the end line";
                return false;
            }
            break;
        }
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
    }
    if (endStart == std::string_view::npos || text.back() != '\n') {
        problem = "truncated: no end line";
        return false;
    }
    std::string_view endLine = text.substr(endStart, text.size() - 1 - endStart);
    endLine.remove_prefix(kEnd.size());
    std::size_t space = endLine.find(' ');
    std::size_t count = 0;
    std::uint32_t crc = 0;
    // After the prefix is removed, "2 0a1b2c3d" has its space at 1 and 10 - 1 - 1 = 8 digits
    // behind it, the width Encode writes.
    if (space == std::string_view::npos || endLine.size() - space - 1 != 8 ||
        !ParseNumber(endLine.substr(0, space), count) ||
        !ParseNumber(endLine.substr(space + 1), crc, 16)) {
        problem = "malformed end line";
        return false;
    }
    std::string_view body = text.substr(0, endStart);
    if (Checksum(body) != crc) {
        problem = "checksum mismatch";
        return false;
    }
    std::string key;
    std::size_t line = 1;
    for (std::size_t pos = kHeader.size(); pos < body.size();) {
        ++line;
        std::size_t eol = body.find('\n', pos);
        // The body stops where the end line starts, so each entry in it ends with a line break and
        // eol is never npos.
        std::string_view entry = body.substr(pos, eol - pos);
        pos = eol + 1;
        std::size_t eq = entry.find('=');
        int value = 0;
        if (eq == std::string_view::npos || !Unescape(entry.substr(0, eq), key) ||
            !ParseNumber(entry.substr(eq + 1), value)) {
            problem = "line " + std::to_string(line) + " is not a key=value entry";
            values.clear();
            return false;
        }
        // Keys are compared after unescaping, so "%41" and "A" are the same key.
        if (!values.emplace(key, value).second) {
            problem = "line " + std::to_string(line) + " repeats a key";
            values.clear();
            return false;
        }
    }
    if (values.size() != count) {
        problem = "the end line counts " + std::to_string(count) + " entries, the file holds " +
                  std::to_string(values.size());
        values.clear();
        return false;
    }
    return true;
}

void FilePrefsStore::RemoveStaleTemporaries() const {
    // Left behind by a save that was cut short; the saved file itself is intact.
    std::error_code ec;
    std::string prefix = std::string(kFileName) + std::string(kTempInfix);
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) {
            // A separate error code, because a failed removal must not end the loop, which stops
            // once ec is set.
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

std::string FilePrefsStore::RenameAside(std::string& why) const {
    // Never replace an earlier damaged copy: the newest takes the first free name, and once
    // every name is taken the damaged file stays where it is.
    std::string aside = path_ + ".corrupt";
    for (int n = 1; Exists(aside); ++n) {
        // The names tried are ".corrupt" and ".corrupt.1" to ".corrupt.999", 1000 in all; at n =
        // 1000 the last of them is taken too.
        if (n >= kMaxDamagedCopies) {
            why = "there are already " + std::to_string(kMaxDamagedCopies) +
                  " damaged copies beside it";
            return {};
        }
        aside = path_ + ".corrupt." + std::to_string(n);
    }
    if (::rename(path_.c_str(), aside.c_str()) == 0) return aside;
    why = ErrnoText(errno);
    return {};
}

void FilePrefsStore::TakeLock() {
    lockTried_ = true;
    // Only Busy turns saving off; after any other result the store goes on as usual.
    if (lock_.Acquire(directory_) != SaveFolderLock::State::Busy) return;
    lockedOut_ = true;
    Log::Warning("PlayerPrefs: the save folder '" + directory_ +
                 "' is in use by another Metro Cab; this one plays on without saving");
}

void FilePrefsStore::SetAside(const std::string& problem) {
    std::string why;
    // A file in a folder held by another game is not ours to move, so it stays and counts as
    // damaged in place.
    const std::string aside = lockedOut_ ? std::string() : RenameAside(why);
    if (lockedOut_) why = "the folder is in use by another Metro Cab";
    damagedInPlace_ = aside.empty();
    if (damagedInPlace_) {
        Log::Warning("PlayerPrefs: the save file '" + path_ + "' is damaged (" + problem +
                     ") and could not be moved aside (" + why +
                     "); starting from defaults, and saves will not replace it");
        return;
    }
    Log::Warning("PlayerPrefs: the save file '" + path_ + "' is damaged (" + problem +
                 "); kept it as '" + aside + "' and starting from defaults");
}

// Failure is not reported to the caller: a missing, unreadable or damaged file gives empty values.
// The lock is tried first because the cleanup and the move aside depend on its outcome.
PrefsStore::Values FilePrefsStore::Load() {
    if (!lockTried_) TakeLock();
    // Temporaries of the other game's saves in progress are not stale.
    if (!lockedOut_) RemoveStaleTemporaries();
    Values values;
    std::string text, problem;
    int openError = 0;
    if (!ReadFileText(path_, kMaxFileSize, text, problem, &openError)) {
        // No file (or not even its directory): nothing was saved yet.
        if (openError == ENOENT || openError == ENOTDIR) return values;
        SetAside(problem);
        return values;
    }
    if (Decode(text, values, problem)) return values;
    values.clear();
    SetAside(problem);
    return values;
}

bool FilePrefsStore::Save(const Values& values) {
    // Warns on the first failure of a run only; failing_ stays set until a save succeeds. Callers
    // pass the error number, since errno may change before the text is built.
    auto fail = [&](const std::string& what, int error) {
        if (!failing_) {
            Log::Warning("PlayerPrefs: could not save '" + path_ + "': " + what + ": " +
                         ErrnoText(error));
        }
        failing_ = true;
        return false;
    };
    if (!lockTried_) TakeLock();
    if (lockedOut_) return false;  // said once when the lock was refused
    // A damaged file that could not be moved aside at load is never overwritten.
    if (damagedInPlace_ && Exists(path_)) {
        std::string why;
        const std::string aside = RenameAside(why);
        if (aside.empty()) {
            if (!failing_)
                Log::Warning("PlayerPrefs: could not save '" + path_ +
                             "': the damaged file could not be moved aside: " + why);
            failing_ = true;
            return false;
        }
        Log::Warning("PlayerPrefs: kept the damaged save file as '" + aside + "'");
    }
    // By now the damaged file, if there was one, has been moved or has vanished, so nothing at the
    // path needs protecting.
    damagedInPlace_ = false;

    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return fail("cannot create the directory", ec.value());

    // Same directory as the target, because rename is atomic only within one file system. The name
    // matches the prefix RemoveStaleTemporaries looks for, and mkstemp replaces the X's in place,
    // so temp then holds the real name.
    std::string temp = path_ + std::string(kTempInfix) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        int error = errno;
        return fail("cannot create a temporary file", error);
    }
    std::string text = Encode(values);
    // Synced before the rename, or a crash could leave the final name on a file whose data never
    // reached the disk.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        // Copied before close and unlink can overwrite errno.
        int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("cannot write '" + temp + "'", error);
    }
    // Some file systems report a failed write only at close, so the old file is not replaced until
    // this succeeds.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return fail("cannot write '" + temp + "'", error);
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace the file", error);
    }
    // Make the rename itself durable. Some file systems cannot sync a directory; the
    // new state is in place either way.
    int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (failing_) Log::Info("PlayerPrefs: saving to '" + path_ + "' works again");
    failing_ = false;
    return true;
}

}  // namespace eng
