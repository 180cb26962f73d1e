// metrocab-author: the authoring tools. `rails` walks every track template and writes
// data/rails/*.json, `lines` lays out the game's lines and writes data/lines.json, `layout`
// turns a marker file into a line of the catalogue, `validate` checks data/.
#include <cstdio>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Version.h"
#include "content/track/GameLines.h"
#include "content/track/TrackAuthoring.h"
#include "content/track/TrackTemplates.h"
#include "engine/scene/Runtime.h"
#include "track/DefaultDataDir.h"
#include "track/TrackStorage.h"

namespace {

using metro::DataError;
using metro::content::TrackAuthoring;
using metro::content::TrackTemplates;

// Printed to stdout, with status 0, when --help or -h stands where the command is expected. After
// a command name the same flags print that command's own text from CommandUsage.
const char* kUsage =
    "usage: metrocab-author <command> [options]\n"
    "\n"
    "commands:\n"
    "  rails      walk both tracks of every track template, write DIR/rails/<template>.json\n"
    "  lines      lay out the game's lines from their station lists, write DIR/lines.json\n"
    "  layout     lay a line out from a marker file and save it into the catalogue\n"
    "  validate   check the rail files and the catalogue in DIR\n"
    "\n"
    "Every command takes --data DIR (default: the source tree's data/) and --help;\n"
    "--version prints the version.\n"
    "Exit status: 0 done, 2 bad arguments, 3 bad data (the message names the file and field).\n";

// Has no branch for an unknown name: whatever is not rails, lines or layout gets the validate
// text. That holds because main refuses names outside the four before it stores one in Options, so
// a new command needs a branch here as well as in main's check and dispatch.
const char* CommandUsage(const std::string& command) {
    if (command == "rails")
        return "usage: metrocab-author rails [--data DIR]\n"
               "Walks the direct and the reverse track of every template with the rail locator "
               "and\n"
               "writes their waypoints to DIR/rails/<template>.json.\n";
    if (command == "lines")
        return "usage: metrocab-author lines [--data DIR] [--seed N]\n"
               "Lays out the game's eight lines with the line generator's random layout, drawing\n"
               "from the committed seed (or N), and writes the catalogue to DIR/lines.json.\n";
    if (command == "layout")
        return "usage: metrocab-author layout FILE [--data DIR] [--out FILE]\n"
               "Replaces the markers of FILE by track pieces, orders and links them from the "
               "first\n"
               "end piece, and saves the line into the catalogue DIR/lines.json (or --out FILE;\n"
               "a catalogue that does not exist yet starts empty). Without --data the catalogue\n"
               "and rails are read from the default data folder, which is never written: --out\n"
               "is needed then. The whole catalogue is checked as `validate` checks it before\n"
               "it is written (atomically); a problem exits 3 and writes nothing. FILE holds\n"
               "  {\"Name\": \"...\", \"stations\": [\"...\", ...],\n"
               "   \"ends\": [{\"position\": [x,y,z], \"rotation\": [x,y,z]}, {...}],\n"
               "   \"tunnels\": [{\"name\": \"T4\", \"position\": [...], \"rotation\": [...]}, "
               "...],\n"
               "   \"station_markers\": [{\"name\": \"S1\", \"position\": [...], \"rotation\": "
               "[...]}]}\n"
               "where a marker name's second character is its template's number (from 1).\n";
    return "usage: metrocab-author validate [--data DIR]\n"
           "Checks every template's rail file, the catalogue (types, counts, template ids, "
           "station\n"
           "names, the missions' stations on line 1) and that the rails of every line run on\n"
           "across each joint. Exits 3 at the first problem.\n";
}

// Returns the bad-data status, so a command can print the error and leave in one statement,
// `return DataFailure(e)`.
int DataFailure(const DataError& e) {
    std::fprintf(stderr, "metrocab-author: %s\n", e.ToString().c_str());
    return 3;
}

// Gives 0 on success and 3 after a reported failure, which lets callers write `if (int rc =
// Write(...)) return rc;` and pass the status straight on to main.
int Write(const std::string& path, const eng::Json& json) {
    DataError e;
    if (!metro::TrackStorage::WriteJson(path, json, e)) return DataFailure(e);
    return 0;
}

// The initial values are what a command sees when an option is absent. main fills seed only for
// lines, and file and out only for layout.
struct Options {
    std::string command;
    std::string data = metro::DefaultDataDir();
    std::uint64_t seed = metro::content::GameLines::kLayoutSeed;
    std::string file;
    std::optional<std::string> out;
    // Kept apart from data because comparing paths would not do: `--data` naming the default
    // folder counts as an explicit choice, while leaving the option out does not, and main's guard
    // for layout depends on that difference.
    bool data_given = false;
    bool help = false;
};

// ExtractRails has to succeed for the whole set before the first file is written, so a failed walk
// leaves the folder untouched. Writing then goes template by template, and a write that fails
// midway ends the command with the earlier files already replaced.
int Rails(const Options& o) {
    TrackTemplates templates = TrackTemplates::Build();
    std::string error;
    if (!TrackAuthoring::ExtractRails(templates, error)) {
        std::fprintf(stderr, "metrocab-author: %s\n", error.c_str());
        return 3;
    }
    for (const TrackTemplates::Piece& p : templates.pieces) {
        std::string path = TrackTemplates::RailsPath(o.data, p.name);
        if (int rc = Write(path, metro::TrackStorage::ToJson(*p.node->data))) return rc;
        std::printf("%s: %zu direct and %zu reverse waypoints\n", path.c_str(),
                    p.node->data->DirectWayPoints.size(), p.node->data->ReversWayPoints.size());
    }
    return 0;
}

// Starts from an empty catalogue and does not read the lines.json already in the folder, so lines
// that layout saved there are not carried over. Run lines first and layout afterwards to have
// both.
int Lines(const Options& o) {
    TrackTemplates templates = TrackTemplates::Build();
    metro::SubwayData catalogue;
    std::string error;
    if (!TrackAuthoring::LayOutLines(templates, o.seed, catalogue, error)) {
        std::fprintf(stderr, "metrocab-author: %s\n", error.c_str());
        return 3;
    }
    std::string path = o.data + "/lines.json";
    if (int rc = Write(path, metro::TrackStorage::ToJson(catalogue))) return rc;
    for (const metro::LineInfo& l : catalogue.Lines)
        std::printf("%s: %zu stations, %zu pieces\n", l.Name.c_str(), l.stations.size(),
                    l.Nodes.size());
    // The seed is printed so that the run can be repeated with --seed. The cast is needed because
    // %llu takes unsigned long long, and std::uint64_t may be a different type of the same width.
    std::printf("wrote %s (seed %llu)\n", path.c_str(), static_cast<unsigned long long>(o.seed));
    return 0;
}

// Everything is gathered and checked in memory, and the only write is the last step: rails,
// markers, the existing catalogue, the new line, the check, then the file. Each earlier failure
// returns 3 with the disk unchanged, so keep new steps that can fail above the write.
int Layout(const Options& o) {
    TrackTemplates templates = TrackTemplates::Build();
    DataError e;
    // The joints are checked over the rails the game will read beside the catalogue.
    if (!templates.LoadRails(o.data, e)) return DataFailure(e);
    eng::Json markers;
    if (!metro::TrackStorage::ReadJson(o.file, markers, e)) return DataFailure(e);
    std::string catalogue_path = o.data + "/lines.json";
    metro::SubwayData catalogue;
    // Opening the file is only a probe, and it is closed again at once. If it does not open, the
    // catalogue stays empty; if it opens but cannot be read as a catalogue, the command stops
    // instead of starting afresh over it.
    if (std::FILE* f = std::fopen(catalogue_path.c_str(), "rb")) {
        std::fclose(f);
        if (!metro::TrackStorage::ReadSubwayData(catalogue_path, templates.Counts(), catalogue, e))
            return DataFailure(e);
    }
    if (!TrackAuthoring::LayOutFromMarkers(templates, markers, o.file, catalogue, e))
        return DataFailure(e);
    // --out changes only the destination. With `--data d --out x.json` the existing lines still
    // come from d/lines.json, the result goes to x.json and d/lines.json keeps its content.
    std::string path = o.out.value_or(catalogue_path);
    // The whole catalogue is checked as the game and `validate` will read it, from the very
    // text about to be written, before anything is written: a layout the game would refuse
    // leaves the old file as it was.
    const eng::Json json = metro::TrackStorage::ToJson(catalogue);
    eng::JsonError syntax;
    std::optional<eng::Json> written = eng::Json::Parse(json.Dump(), syntax);
    // The error carries the destination path, but its line number counts in the text held in
    // memory, so it need not match a file already at that path.
    if (!written)
        return DataFailure({path, syntax.line, "", syntax.message + " (nothing written)"});
    if (!TrackAuthoring::CheckCatalogue(templates, *written, path, e)) {
        e.message += " (nothing written)";
        return DataFailure(e);
    }
    if (int rc = Write(path, json)) return rc;
    std::printf("saved line \"%s\" into %s\n", markers.Find("Name")->AsString().c_str(),
                path.c_str());
    return 0;
}

// Leaves loading to TrackAuthoring::Validate, which gets the folder itself, whereas Layout loads
// the rails before it calls its check.
int Validate(const Options& o) {
    TrackTemplates templates = TrackTemplates::Build();
    DataError e;
    if (!TrackAuthoring::Validate(templates, o.data, e)) return DataFailure(e);
    std::printf("%s: the rail files and lines.json are fine\n", o.data.c_str());
    return 0;
}

}  // namespace

// Arguments are settled completely before a command runs. The first one must be --help, -h,
// --version or a command name, and options are accepted only after it, so `--data d rails` is
// refused as an unknown command.
int main(int argc, char** argv) {
    metro::CommandLine cl(argc, argv, "metrocab-author");
    Options o;
    if (cl.done()) {
        cl.Fail("a command is needed: rails, lines, layout or validate");
        return cl.ReportError();
    }
    std::string first(cl.Next());
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") return metro::PrintVersion("metrocab-author");
    if (first != "rails" && first != "lines" && first != "layout" && first != "validate") {
        cl.Fail("unknown command '" + first + "' (rails, lines, layout or validate)");
        return cl.ReportError();
    }
    o.command = first;
    // The loop does not stop at a bad argument; cl.ok() is asked once after it. An option that
    // belongs to another command falls through to cl.Unknown, as --seed does after rails.
    while (!cl.done()) {
        std::string arg(cl.Next());
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--data") {
            if (auto v = cl.Value(arg)) {
                o.data = *v;
                o.data_given = true;
            }
        } else if (arg == "--seed" && o.command == "lines") {
            // The upper bound is 2^53 - 1, and up to there a double holds each whole number
            // exactly. The lower bound of 0 keeps the conversion to unsigned from wrapping.
            if (auto v = cl.Integer(arg, 0, 9007199254740991LL)) o.seed = std::uint64_t(*v);
        } else if (arg == "--out" && o.command == "layout") {
            if (auto v = cl.Value(arg)) o.out = *v;
        } else if (o.command == "layout" && o.file.empty() && !arg.empty() && arg[0] != '-') {
            // Only the first argument without a leading dash becomes the marker file. Once file is
            // set, a second one no longer meets the condition and is reported as unknown.
            o.file = arg;
        } else {
            cl.Unknown(arg);
        }
    }
    if (!cl.ok()) return cl.ReportError();
    // Answered before the checks on layout's arguments, so `layout --help` works without a FILE,
    // but after cl.ok(), so a command line with errors gets the error and not the help.
    if (o.help) {
        std::fputs(CommandUsage(o.command), stdout);
        return 0;
    }
    if (o.command == "layout" && o.file.empty()) {
        cl.Fail("layout needs a marker FILE");
        return cl.ReportError();
    }
    // The source tree's catalogue is the game's committed data: layout changes it only when
    // told to in so many words.
    if (o.command == "layout" && !o.data_given && !o.out) {
        cl.Fail(
            "layout needs --data DIR (whose lines.json it extends) or --out FILE; it never "
            "writes into the default data folder by itself");
        return cl.ReportError();
    }
    // Created once the arguments have passed and alive until main returns, so it outlasts the
    // templates that each command builds as locals. The commands do not name it, so it can look
    // unused here.
    eng::Runtime runtime;
    if (o.command == "rails") return Rails(o);
    if (o.command == "lines") return Lines(o);
    if (o.command == "layout") return Layout(o);
    // Only validate is left, since the name was checked against the four at the top.
    return Validate(o);
}
