// metrocab-announce: makes the station announcements of every line at build time. For each
// line of the catalogue (data/lines.json) and each of its stations, in line order, it
// speaks the station's name in French with espeak-ng and stores it as Ogg Vorbis:
//
//   OUT/line-N/KK-here.ogg   the name, on arrival                 ("Gare de l'Est")
//   OUT/line-N/KK-next.ogg   the next station, on departure       ("Prochaine station :
//                                                                  Gare de l'Est")
//
// N is the line's number (1-based), KK the station's place on the line (00, 01, ...). The
// names go to the speech synthesiser as one argument each, never through a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Json.h"

extern char** environ;

namespace {

int Usage(const char* why) {
    if (why) std::fprintf(stderr, "metrocab-announce: %s\n", why);
    std::fprintf(why ? stderr : stdout,
                 "usage: metrocab-announce --lines FILE --out DIR [--espeak PROGRAM] "
                 "[--oggenc PROGRAM]\n");
    return why ? 2 : 0;
}

// Runs the program with the arguments, without a shell; true when it exited with 0.
bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the voice says for a name: the dashes between a station's parts read as pauses.
std::string Spoken(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 5, " \xE2\x80\x93 ") == 0) {  // " – "
            out += ", ";
            i += 4;
        } else {
            out += name[i];
        }
    }
    return out;
}

bool Speak(const std::string& espeak, const std::string& oggenc, const std::string& text,
           const std::filesystem::path& wav, const std::filesystem::path& ogg) {
    return Run({espeak, "-v", "fr", "-s", "150", "-w", wav.string(), text}) &&
           Run({oggenc, "-Q", "-q", "1", "-o", ogg.string(), wav.string()});
}

}  // namespace

int main(int argc, char** argv) {
    std::string lines_file, out_dir, espeak = "espeak-ng", oggenc = "oggenc";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return Usage(nullptr);
        if (i + 1 >= argc) return Usage(("option " + a + " needs a value").c_str());
        const std::string v = argv[++i];
        if (a == "--lines")
            lines_file = v;
        else if (a == "--out")
            out_dir = v;
        else if (a == "--espeak")
            espeak = v;
        else if (a == "--oggenc")
            oggenc = v;
        else
            return Usage(("unknown argument '" + a + "'").c_str());
    }
    if (lines_file.empty() || out_dir.empty()) return Usage("--lines and --out are needed");

    std::ifstream in(lines_file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::JsonError error;
    const auto json = in ? eng::Json::Parse(text, error) : std::nullopt;
    const eng::Json* lines = json ? json->Find("Lines") : nullptr;
    if (!lines) {
        std::fprintf(stderr, "metrocab-announce: %s: no line catalogue (\"Lines\")\n",
                     lines_file.c_str());
        return 3;
    }
    const std::filesystem::path out(out_dir);
    const std::filesystem::path wav = out / "speech.wav";
    int made = 0;
    for (std::size_t n = 0; n < lines->Items().size(); ++n) {
        const eng::Json* stations = lines->Items()[n].Find("stations");
        if (!stations) continue;
        const std::filesystem::path dir = out / ("line-" + std::to_string(n + 1));
        std::filesystem::create_directories(dir);
        for (std::size_t k = 0; k < stations->Items().size(); ++k) {
            const std::string& name = stations->Items()[k].AsString();
            char index[24];
            std::snprintf(index, sizeof index, "%02zu", k);
            const std::string spoken = Spoken(name);
            if (!Speak(espeak, oggenc, spoken, wav, dir / (std::string(index) + "-here.ogg")) ||
                !Speak(espeak, oggenc, "Prochaine station : " + spoken, wav,
                       dir / (std::string(index) + "-next.ogg"))) {
                std::fprintf(stderr,
                             "metrocab-announce: could not speak '%s' (line %zu) with %s and %s\n",
                             name.c_str(), n + 1, espeak.c_str(), oggenc.c_str());
                return 1;
            }
            made += 2;
        }
    }
    std::filesystem::remove(wav);
    std::printf("metrocab-announce: %d announcements in %s\n", made, out_dir.c_str());
    return 0;
}
