/*
 * Turns a recorded ride into lines of text and back, and keeps that text on disk. Save takes the
 * text from Write and puts it in place by a rename; Load limits the file's size, reads it whole
 * and hands it to Read. Read checks the opening words, then the checksum, and only then parses
 * line by line, so a parse error means well-preserved but unacceptable content. Write and Read
 * hold the two halves of one format: a line kind or field changed in one has to change in the
 * other, in the same order.
 */
#include "sim/Replay.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/platform/Crc32.h"

namespace metro {

namespace {

// Read tests this as a prefix and then compares its two words separately, so a change here has to
// be made there too.
constexpr const char* kMagic = "metrocab replay";
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Runs over the raw bytes, so even a converted line ending counts as damage; that is why Save and
// Load open their files in binary mode.
std::uint32_t Checksum(std::string_view text) {
    return eng::Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Nine significant digits bring every float back exactly.
void AppendFloat(std::string& out, float v) {
    char buf[32];
    // The leading space is the separator, so callers add none: 0.1f is appended as " 0.100000001".
    std::snprintf(buf, sizeof buf, " %.9g", double(v));
    out += buf;
}

// Reads the words of one line, each parse failing the whole line.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}
    // Gives a view into the line, valid only while the line's text lives. The space after the word
    // stays in rest_, which Rest counts on.
    bool Word(std::string_view& w) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (rest_.empty()) return false;
        const std::size_t end = rest_.find(' ');
        w = rest_.substr(0, end);
        // The last word has no space after it, so find gives npos, which is more than
        // remove_prefix may be asked to drop.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        return true;
    }
    // The number has to fill the whole word: "12x" fails, and so does a value too large for T or a
    // minus sign when T is unsigned.
    template <class T>
    bool Number(T& v) {
        std::string_view w;
        if (!Word(w)) return false;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        return r.ec == std::errc() && r.ptr == w.data() + w.size();
    }
    bool Float(float& v) {
        std::string_view w;
        // strtof needs a terminated string, which a view is not, so the word is copied; 31
        // characters and the zero just fill buf.
        if (!Word(w) || w.size() > 31) return false;
        char buf[32];
        std::memcpy(buf, w.data(), w.size());
        buf[w.size()] = 0;
        char* end = nullptr;
        v = std::strtof(buf, &end);
        // v == v is false only for NaN, which would slip past later range checks written as "less
        // than" or "greater than".
        return end == buf + w.size() && v == v;
    }
    // The rest of the line after one space (a key may hold spaces).
    std::string_view Rest() {
        // Only one space goes, so a key that itself begins with a space survives: after "pref 3"
        // the rest "  x" gives " x".
        if (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        return rest_;
    }
    // Uses up a word if there is one, so it belongs last in a chain of reads. Trailing spaces are
    // accepted.
    bool Done() {
        std::string_view w;
        return !Word(w);
    }

private:
    std::string_view rest_;
};

}  // namespace

std::string Replay::Write() const {
    std::string out;
    out.reserve(256 + inputs.size() * 24);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %d\ndata %08" PRIx32 "\nseed %" PRIu64 "\n", kMagic, kFormat,
                  dataVersion, seed);
    out += buf;
    std::snprintf(buf, sizeof buf, "ride %d %d\nmax-seconds %.17g\nscreen %d %d\n", level, line,
                  maxSeconds, screenWidth, screenHeight);
    out += buf;
    // Left out when 0, the value a fresh Replay already has when Read starts.
    if (frames > 0) {
        std::snprintf(buf, sizeof buf, "frames %" PRId64 "\n", frames);
        out += buf;
    }
    if (startFrame != 0 || startTime != 0 || startUnscaledTime != 0) {
        std::snprintf(buf, sizeof buf, "clock %" PRId64 " %.17g %.17g\n", startFrame, startTime,
                      startUnscaledTime);
        out += buf;
    }
    // The value goes before the key, so that the key can run to the end of the line with its
    // spaces.
    for (const auto& [key, value] : prefs) {
        std::snprintf(buf, sizeof buf, "pref %d ", value);
        out += buf;
        out += key;
        out += '\n';
    }
    // An input line starts with its frame number instead of a name, for example "120 k 32 1" for
    // key 32 going down in frame 120. Read tries a line as an input once no named kind fits.
    for (const Input& in : inputs) {
        std::snprintf(buf, sizeof buf, "%" PRId64, in.frame);
        out += buf;
        switch (in.kind) {
            case Input::Kind::Pointer:
                std::snprintf(buf, sizeof buf, " p %d %d", int(in.pointer.phase), in.pointer.id);
                out += buf;
                AppendFloat(out, in.pointer.position.x);
                AppendFloat(out, in.pointer.position.y);
                break;
            case Input::Kind::Key:
                std::snprintf(buf, sizeof buf, " k %d %d", int(in.key.key), in.key.down ? 1 : 0);
                out += buf;
                break;
            case Input::Kind::Gamepad:
                std::snprintf(buf, sizeof buf, " g %d %" PRIu32, in.pad.connected ? 1 : 0,
                              in.pad.buttons);
                out += buf;
                for (float a : in.pad.axes) AppendFloat(out, a);
                break;
        }
        out += '\n';
    }
    // The sum is worked out before this line is appended, so it covers everything up to and
    // including the newline in front of "end".
    std::snprintf(buf, sizeof buf, "end %08" PRIx32 "\n", Checksum(out));
    out += buf;
    return out;
}

// Resets `out` first, so lines missing from the text leave defaults and nothing of an earlier
// ride. After a failure `out` may hold the part parsed so far; use it only when the result is
// true.
bool Replay::Read(const std::string& text, const std::string& name, Replay& out,
                  std::string& error) {
    out = Replay{};
    auto fail = [&](const std::string& what) {
        error = "replay '" + name + "': " + what;
        return false;
    };
    // The last line carries the checksum of everything before it.
    const std::size_t endAt = text.rfind("end ");
    // A search from the back limited to position 0 is a plain "starts with" test. It comes first,
    // so a foreign file is not reported as a damaged one.
    if (text.rfind(kMagic, 0) != 0) return fail("not a recorded ride");
    // The last "end " has to begin a line. If the file is cut after a key such as "weekend trip",
    // the match lies inside that key and is refused here.
    if (endAt == std::string::npos || (endAt > 0 && text[endAt - 1] != '\n'))
        return fail("damaged (the file is cut short)");
    {
        std::string_view last = std::string_view(text).substr(endAt + 4);
        if (!last.empty() && last.back() == '\n') last.remove_suffix(1);
        Words w(last);
        std::string_view sum;
        std::uint32_t stored = 0;
        // The length is tested first, because from_chars is then told to read exactly eight
        // characters.
        if (!w.Word(sum) || sum.size() != 8 ||
            std::from_chars(sum.data(), sum.data() + 8, stored, 16).ptr != sum.data() + 8)
            return fail("damaged (no checksum at the end)");
        if (!w.Done()) return fail("damaged (something after the checksum)");
        if (stored != Checksum(std::string_view(text).substr(0, endAt)))
            return fail("damaged (the checksum does not match)");
    }
    // The checksum line is left out, or the loop would take it for an unknown line.
    std::istringstream lines(text.substr(0, endAt));
    std::string line;
    int lineNo = 0;
    bool sawData = false, sawRide = false;
    std::int64_t lastFrame = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        auto bad = [&](const char* what) {
            return fail("line " + std::to_string(lineNo) + ": " + what);
        };
        Words w(line);
        std::string_view head;
        if (!w.Word(head)) return bad("empty line");
        if (lineNo == 1) {
            std::string_view second;
            int format = 0;
            if (head != "metrocab" || !w.Word(second) || second != "replay" || !w.Number(format))
                return bad("not a recorded ride");
            // Equality, so older formats are refused as well as newer ones.
            if (format != kFormat)
                return fail("recorded in format " + std::to_string(format) +
                            "; this build reads format " + std::to_string(kFormat));
            continue;
        }
        if (head == "data") {
            std::string_view hex;
            if (!w.Word(hex) || hex.size() != 8 ||
                std::from_chars(hex.data(), hex.data() + 8, out.dataVersion, 16).ptr !=
                    hex.data() + 8)
                return bad("bad data version");
            sawData = true;
        } else if (head == "seed") {
            if (!w.Number(out.seed) || !w.Done()) return bad("bad seed");
        } else if (head == "ride") {
            // The last test wants exactly one of the two to be non-zero: "ride 3 0" and "ride 0
            // 12" pass, "ride 0 0" and "ride 3 12" fail.
            if (!w.Number(out.level) || !w.Number(out.line) || !w.Done() || out.level < 0 ||
                out.level > 10 || out.line < 0 || out.line > 1000 ||
                (out.level == 0) == (out.line == 0))
                return bad("bad ride");
            sawRide = true;
        } else if (head == "max-seconds") {
            std::string_view v;
            if (!w.Word(v)) return bad("bad max-seconds");
            const auto r = std::from_chars(v.data(), v.data() + v.size(), out.maxSeconds);
            // Written as a negated range so that "nan", which from_chars accepts, fails too.
            if (r.ec != std::errc() || !(out.maxSeconds >= 0 && out.maxSeconds <= 1e7))
                return bad("bad max-seconds");
        } else if (head == "frames") {
            if (!w.Number(out.frames) || !w.Done() || out.frames < 0) return bad("bad frames");
        } else if (head == "clock") {
            std::string_view t, u;
            if (!w.Number(out.startFrame) || !w.Word(t) || !w.Word(u) || !w.Done() ||
                out.startFrame < 0)
                return bad("bad clock");
            const auto rt = std::from_chars(t.data(), t.data() + t.size(), out.startTime);
            const auto ru = std::from_chars(u.data(), u.data() + u.size(), out.startUnscaledTime);
            if (rt.ec != std::errc() || ru.ec != std::errc() || !(out.startTime >= 0) ||
                !(out.startUnscaledTime >= 0) || out.startTime > 1e9 || out.startUnscaledTime > 1e9)
                return bad("bad clock");
        } else if (head == "screen") {
            if (!w.Number(out.screenWidth) || !w.Number(out.screenHeight) || !w.Done() ||
                out.screenWidth < 1 || out.screenHeight < 1 || out.screenWidth > 16384 ||
                out.screenHeight > 16384)
                return bad("bad screen size");
        } else if (head == "pref") {
            int value = 0;
            if (!w.Number(value)) return bad("bad saved value");
            const std::string_view key = w.Rest();
            if (key.empty()) return bad("a saved value without a key");
            out.prefs.emplace_back(std::string(key), value);
        } else {
            Input in;
            const auto r = std::from_chars(head.data(), head.data() + head.size(), in.frame);
            if (r.ec != std::errc() || r.ptr != head.data() + head.size())
                return bad("unknown line");
            // Equal frames are fine, as one frame can hold several inputs. Since lastFrame starts
            // at 0, negative frames are refused here as well. ReplayPlayer depends on this order.
            if (in.frame < lastFrame) return bad("frames out of order");
            lastFrame = in.frame;
            std::string_view kind;
            if (!w.Word(kind)) return bad("an input without a kind");
            if (kind == "p") {
                int phase = 0;
                in.kind = Input::Kind::Pointer;
                // The phase is read as an int and checked before it is cast to the enum below.
                if (!w.Number(phase) || !w.Number(in.pointer.id) ||
                    !w.Float(in.pointer.position.x) || !w.Float(in.pointer.position.y) ||
                    !w.Done() || phase < 0 || phase > int(eng::PointerPhase::Cancel) ||
                    in.pointer.id < eng::Input::kMouse || in.pointer.id >= eng::Input::kMaxTouches)
                    return bad("bad pointer event");
                in.pointer.phase = eng::PointerPhase(phase);
            } else if (kind == "k") {
                int key = 0, down = 0;
                in.kind = Input::Kind::Key;
                if (!w.Number(key) || !w.Number(down) || !w.Done() || key <= 0 ||
                    key >= int(eng::KeyCode::Count) || (down != 0 && down != 1))
                    return bad("bad key event");
                in.key = {eng::KeyCode(key), down == 1};
            } else if (kind == "g") {
                int connected = 0;
                in.kind = Input::Kind::Gamepad;
                if (!w.Number(connected) || !w.Number(in.pad.buttons) ||
                    (connected != 0 && connected != 1))
                    return bad("bad gamepad state");
                in.pad.connected = connected == 1;
                // The range also shuts out infinities, which Float lets through.
                for (float& a : in.pad.axes)
                    if (!w.Float(a) || a < -1.0f || a > 1.0f) return bad("bad gamepad state");
                if (!w.Done()) return bad("bad gamepad state");
            } else {
                return bad("unknown input kind");
            }
            // Tested before adding, so exactly kMaxInputs inputs are still accepted.
            if (out.inputs.size() >= kMaxInputs) return fail("too many inputs");
            out.inputs.push_back(in);
        }
    }
    // Only these two lines are required besides the first and the last; the others fall back on
    // their defaults.
    if (!sawData) return fail("no data version");
    if (!sawRide) return fail("no ride");
    return true;
}

// Overwrites the engine's shared clock, so it belongs before the ride's first frame.
void Replay::SetClock() const {
    eng::Time::state.frame = startFrame;
    eng::Time::state.time = startTime;
    eng::Time::state.unscaledTime = startUnscaledTime;
}

bool Replay::Save(const std::string& path, std::string& error) const {
    const std::string text = Write();
    // Written beside and renamed, so a crash leaves the old recording or the new one.
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(text.data(), std::streamsize(text.size()));
        // Pushes buffered bytes out, so that a failed write shows in the test below and not after
        // the rename.
        f.flush();
        if (!f) {
            error = "can't write the replay '" + path + "'";
            return false;
        }
    }
    // The block above has closed the stream by now; some platforms refuse to rename an open file.
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // This reuses ec, but the outcome is already settled: the failed rename is what gets
        // reported.
        std::filesystem::remove(temp, ec);
        error = "can't write the replay '" + path + "'";
        return false;
    }
    return true;
}

bool Replay::Load(const std::string& path, Replay& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "replay '" + path + "': can't read it";
        return false;
    }
    // Checked before the file is read into memory; a missing file has already failed in file_size.
    if (size > kMaxFileBytes) {
        error = "replay '" + path + "': too large to be a recorded ride";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read past the stream's state flags, so this mainly catches a failed open,
    // which sets the fail bit without end-of-file.
    if (!in && !in.eof()) {
        error = "replay '" + path + "': can't read it";
        return false;
    }
    return Read(text, path, out, error);
}

}  // namespace metro
