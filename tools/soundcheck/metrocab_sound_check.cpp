// metrocab-sound-check: measures a ride's captured sound against what the game says happened.
// It reads the game's own record (metrocab --events FILE: the ride's events, the buttons
// pressed and the sounds started, each on the clock of the sound device) and the wave file
// the device wrote (OpenAL Soft's wave writer), and for every moment that should be heard —
// the station's name on arrival, the next one's on departure, a click for every button, the
// coins, penalties, achievements and the result's fanfare — checks that the game started
// the sound and that the sound is in the capture (its clip found by correlation near that
// time, with its onset and level); under the pause screen it checks for digital silence.
// Prints one table; exits 1 when something is missing, 2 on bad arguments, 3 on bad files.
//
//   metrocab-sound-check --events FILE --capture WAV [--events FILE --capture WAV]...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "tools/soundcheck/WavFile.h"

using metro::soundcheck::WavFile;

namespace {

// A clip is "in" the capture when its best normalised correlation there reaches this; a
// clip alone gives 1, one under the ride's other sounds 0.4 or more, a moment without it
// 0.1 or less.
constexpr double kHeard = 0.25;
// How far from its start on the game's clock a clip is looked for in the capture.
constexpr double kEarly = 0.08, kLate = 0.15;

struct Record {
    double clock = 0;
    std::string type;
    eng::Json json;
    std::string Text(const char* key) const {
        const eng::Json* f = json.Find(key);
        return f ? f->AsString() : std::string();
    }
    double Number(const char* key, double fallback = 0) const {
        const eng::Json* f = json.Find(key);
        return f ? f->AsNumber() : fallback;
    }
};

struct Ride {
    std::string events_path;
    std::filesystem::path folder;
    std::vector<Record> records;
    WavFile capture;
    std::map<std::string, WavFile> clips;
};

struct Row {
    double clock;
    std::string moment, expected, started, heard;
    double match = -1, level = 0;
    bool ok = false;
};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Fixed(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string Signed(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%+.2f", v);
    return b;
}

double Db(double rms) {
    return rms > 0 ? 20.0 * std::log10(rms) : -999.0;
}

// The capture around `at` (seconds), averaged down by `step` samples.
std::vector<float> Decimated(const WavFile& w, double from, double to, int step) {
    const auto a = std::size_t(std::max(0.0, from * w.rate));
    const auto b = std::min(w.samples.size(), std::size_t(std::max(0.0, to * w.rate)));
    std::vector<float> out;
    for (std::size_t i = a; i + std::size_t(step) <= b; i += std::size_t(step)) {
        float sum = 0;
        for (int k = 0; k < step; ++k) sum += w.samples[i + std::size_t(k)];
        out.push_back(sum / float(step));
    }
    return out;
}

// The clip as the device plays it at `pitch`, at the capture's rate, averaged down by
// `step`, at most `seconds` long.
std::vector<float> AsPlayed(const WavFile& clip, double pitch, int rate, int step, double seconds) {
    const double ratio = pitch * clip.rate / rate;  // clip samples per capture sample
    const auto n = std::size_t(std::min(seconds, clip.seconds() / pitch) * rate);
    std::vector<float> out;
    for (std::size_t i = 0; i + std::size_t(step) <= n; i += std::size_t(step)) {
        float sum = 0;
        for (int k = 0; k < step; ++k) {
            const double x = double(i + std::size_t(k)) * ratio;
            const auto j = std::size_t(x);
            const double f = x - double(j);
            const float s0 = j < clip.samples.size() ? clip.samples[j] : 0.0f;
            const float s1 = j + 1 < clip.samples.size() ? clip.samples[j + 1] : 0.0f;
            sum += float(s0 + (s1 - s0) * f);
        }
        out.push_back(sum / float(step));
    }
    return out;
}

struct Found {
    double match = 0, onset = 0, level = 0;
};

// The ride's rumble lies low; a first difference tilts both signals towards the clicks'
// and the voices' frequencies before they are compared.
void Emphasise(std::vector<float>& v) {
    float previous = 0.0f;
    for (float& x : v) {
        const float now = x;
        x = now - 0.95f * previous;
        previous = now;
    }
}

// How well `c` matches `w` at each lag: the best normalised correlation and its lag.
std::pair<double, std::size_t> Best(const std::vector<float>& c, const std::vector<float>& w) {
    std::pair<double, std::size_t> best{0.0, 0};
    double cc = 0;
    for (float v : c) cc += double(v) * v;
    if (cc <= 0 || c.empty() || w.size() < c.size()) return best;
    // A running sum of the window's energy under the clip.
    double ww = 0;
    for (std::size_t i = 0; i < c.size(); ++i) ww += double(w[i]) * w[i];
    for (std::size_t lag = 0; lag + c.size() <= w.size(); ++lag) {
        if (lag > 0)
            ww += double(w[lag + c.size() - 1]) * w[lag + c.size() - 1] -
                  double(w[lag - 1]) * w[lag - 1];
        double cw = 0;
        for (std::size_t i = 0; i < c.size(); ++i) cw += double(c[i]) * w[lag + i];
        const double r = ww > 1e-12 ? cw / std::sqrt(cc * ww) : 0.0;
        if (r > best.first) best = {r, lag};
    }
    return best;
}

// Where near `at` the capture holds the clip best, and how well. Both are tilted towards the
// high frequencies, which lifts clicks and voices over the rumble; a longer clip (a low
// buzz among them) may match better as it is, and takes the better of the two. A click
// compared as it is would find look-alikes in the rumble.
Found Find(const WavFile& capture, const WavFile& clip, double pitch, double at) {
    const double length = std::min(1.5, clip.seconds() / pitch);
    const int step = length > 0.4 ? 4 : 1;
    // The device's clock and the game's agree to a few hundredths of a second.
    const double from = at - kEarly, to = at + kLate + length;
    std::vector<float> c = AsPlayed(clip, pitch, capture.rate, step, length);
    std::vector<float> w = Decimated(capture, from, to, step);
    const std::vector<float> plain = w;
    const auto as_is = step > 1 ? Best(c, w) : std::pair<double, std::size_t>{0.0, 0};
    Emphasise(c);
    Emphasise(w);
    const auto best = std::max(as_is, Best(c, w));
    Found found;
    if (c.empty() || plain.size() < c.size()) return found;
    found.match = best.first;
    found.onset = std::max(0.0, from) + double(best.second * std::size_t(step)) / capture.rate;
    double level = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
        level += double(plain[best.second + i]) * plain[best.second + i];
    found.level = Db(std::sqrt(level / double(c.size())));
    return found;
}

const WavFile* Clip(Ride& ride, const std::string& file, std::string& error) {
    auto it = ride.clips.find(file);
    if (it != ride.clips.end()) return &it->second;
    WavFile w;
    if (!WavFile::Read((ride.folder / file).string(), w, error)) return nullptr;
    return &ride.clips.emplace(file, std::move(w)).first->second;
}

// What a moment should sound like: the clip's name (or its end) and how long after the
// moment the game may start it (a cue waits for the one before it).
struct Wanted {
    std::string moment, clip;
    bool by_end = false;
    double within = 0.1;
};

bool Wants(const Record& r, Wanted& w) {
    if (r.type == "arrive") {
        w = {"arrival at " + r.Text("station"), "-here.ogg", true, 1.0};
    } else if (r.type == "depart") {
        w = {"departure from " + r.Text("station"), "-next.ogg", true, 1.0};
    } else if (r.type == "button") {
        w = {"button " + r.Text("name"), "click", false, 0.1};
    } else if (r.type == "achievement") {
        w = {"achievement " + r.Text("name"), "achievement", false, 2.5};
    } else if (r.type == "penalty") {
        w = {"penalty " + r.Text("kind"), "penalty", false, 2.5};
    } else if (r.type == "coins" && r.Number("delta") > 0) {
        w = {"coins +" + Fixed(r.Number("delta"), 0), "coin", false, 2.5};
    } else if (r.type == "win" || r.type == "new_line") {
        w = {r.type, "win", false, 3.5};
    } else if (r.type == "lose") {
        w = {"lose", "lose", false, 3.5};
    } else {
        return false;
    }
    return true;
}

void Check(Ride& ride, std::vector<Row>& rows) {
    double last_coins = -10;
    for (std::size_t i = 0; i < ride.records.size(); ++i) {
        const Record& r = ride.records[i];
        Wanted w;
        if (r.type == "button" && r.Text("name") == "Pause") {
            // Silence from just after the pause's click to the resume.
            double resume = -1;
            for (std::size_t j = i + 1; j < ride.records.size() && resume < 0; ++j)
                if (ride.records[j].type == "button" && ride.records[j].Text("name") == "Resume")
                    resume = ride.records[j].clock;
            Row row{r.clock, "under the pause screen", "digital silence", "", ""};
            if (resume > r.clock + 0.5) {
                const auto a = std::size_t((r.clock + 0.25) * ride.capture.rate);
                const auto b = std::min(ride.capture.samples.size(),
                                        std::size_t((resume - 0.05) * ride.capture.rate));
                float peak = 0;
                for (std::size_t k = a; k < b; ++k)
                    peak = std::max(peak, std::fabs(ride.capture.samples[k]));
                row.heard = Fixed(double(b - std::min(a, b)) / ride.capture.rate, 2) + " s, peak " +
                            Fixed(double(peak), 6);
                row.level = Db(double(peak));
                row.ok = b > a && peak == 0.0f;
            } else {
                row.heard = "no resume";
            }
            rows.push_back(row);
        }
        if (!Wants(r, w)) continue;
        if (r.type == "coins") {
            // One coin sound answers a run of fares.
            if (r.clock - last_coins < w.within) continue;
            last_coins = r.clock;
        }
        Row row{r.clock, w.moment, w.clip, "", ""};
        const Record* sound = nullptr;
        for (const Record& s : ride.records) {
            if (s.type != "sound" || s.clock < r.clock - 0.05 || s.clock > r.clock + w.within)
                continue;
            const std::string clip = s.Text("clip");
            if (w.by_end ? EndsWith(clip, w.clip) : clip == w.clip) {
                sound = &s;
                break;
            }
        }
        if (!sound) {
            row.started = "NOT STARTED";
            rows.push_back(row);
            continue;
        }
        row.expected = std::filesystem::path(sound->Text("clip")).filename().string();
        row.started = Signed(sound->clock - r.clock) + " s";
        std::string error;
        const WavFile* clip = Clip(ride, sound->Text("file"), error);
        if (!clip) {
            row.heard = error;
            rows.push_back(row);
            continue;
        }
        const Found f = Find(ride.capture, *clip, sound->Number("pitch", 1), sound->clock);
        row.match = f.match;
        row.level = f.level;
        row.heard = f.match >= kHeard ? Signed(f.onset - sound->clock) + " s" : "NOT HEARD";
        row.ok = f.match >= kHeard;
        rows.push_back(row);
    }
}

bool Load(Ride& ride, const std::string& capture, std::string& error) {
    std::ifstream in(ride.events_path);
    if (!in) {
        error = "cannot read " + ride.events_path;
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        eng::JsonError je;
        auto j = eng::Json::Parse(line, je);
        const eng::Json* clock = j ? j->Find("clock") : nullptr;
        const eng::Json* type = j ? j->Find("type") : nullptr;
        if (!clock || !type) {
            error =
                ride.events_path + ":" + std::to_string(n) + ": not a line of metrocab --events";
            return false;
        }
        ride.records.push_back({clock->AsNumber(), type->AsString(), std::move(*j)});
    }
    ride.folder = std::filesystem::path(ride.events_path).parent_path();
    return WavFile::Read(capture, ride.capture, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("usage: metrocab-sound-check --events FILE --capture WAV [...]\n");
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "metrocab-sound-check: %s needs a value\n", a.c_str());
            return 2;
        }
        const std::string v = argv[++i];
        if (a == "--events") {
            pairs.push_back({v, ""});
        } else if (a == "--capture" && !pairs.empty() && pairs.back().second.empty()) {
            pairs.back().second = v;
        } else {
            std::fprintf(stderr,
                         "metrocab-sound-check: unexpected '%s' (each --events FILE is followed by "
                         "--capture WAV)\n",
                         a.c_str());
            return 2;
        }
    }
    if (pairs.empty() || pairs.back().second.empty()) {
        std::fprintf(stderr, "metrocab-sound-check: give --events FILE --capture WAV\n");
        return 2;
    }
    int failed = 0, total = 0;
    std::printf("%-10s %8s  %-36s %-18s %-8s %-22s %6s %8s  %s\n", "ride", "clock", "moment",
                "sound", "started", "in the capture", "match", "dBFS", "");
    for (const auto& [events, capture] : pairs) {
        Ride ride;
        ride.events_path = events;
        std::string error;
        if (!Load(ride, capture, error)) {
            std::fprintf(stderr, "metrocab-sound-check: %s\n", error.c_str());
            return 3;
        }
        std::vector<Row> rows;
        Check(ride, rows);
        const std::string name = std::filesystem::path(events).stem().string();
        for (const Row& r : rows) {
            ++total;
            if (!r.ok) ++failed;
            std::printf(
                "%-10s %8.2f  %-36s %-18s %-8s %-22s %6s %8s  %s\n", name.c_str(), r.clock,
                r.moment.substr(0, 36).c_str(), r.expected.substr(0, 18).c_str(), r.started.c_str(),
                r.heard.c_str(), r.match >= 0 ? Fixed(r.match, 2).c_str() : "",
                r.level > -999 ? Fixed(r.level, 1).c_str() : "-inf", r.ok ? "ok" : "MISSING");
        }
        if (rows.empty()) {
            ++total;
            ++failed;
            std::printf("%-10s: no moment to check (is %s the game's --events output?)\n",
                        name.c_str(), events.c_str());
        }
    }
    std::printf("metrocab-sound-check: %d of %d moments as they should sound\n", total - failed,
                total);
    return failed ? 1 : 0;
}
