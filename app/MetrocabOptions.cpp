/*
 * Turns the command line into a MetrocabOptions and holds the help text that describes it.
 * ParseMetrocabOptions works in two passes: a loop reads each argument and checks its value alone,
 * then a chain of tests refuses options that do not go together. Both passes report through the
 * same CommandLine, whose first error becomes the result. StartScene derives the scene from the
 * other options, and the second pass relies on it to tell whether a ride or the menu will open.
 */
#include "app/MetrocabOptions.h"

#include <charconv>
#include <cmath>

#include "app/CommandLine.h"

namespace metro {

// The text is a string literal, so the caller must not free it. Defaults and ranges in it are
// written by hand: if the 1 to 10 of --level changes in ParseMetrocabOptions, it must change here
// too.
const char* MetrocabUsage() {
    return "usage: metrocab [options]\n"
           "Drives a metro train from the cab. Opens the menu unless told otherwise.\n"
           "\n"
           "  --save DIR            keep progress in DIR (default: $XDG_DATA_HOME/metrocab)\n"
           "  --data DIR            read rails and lines from DIR (default: the built-in data/)\n"
           "  --width W --height H  window size (default 1280x720); with --screenshot, the\n"
           "                        picture's size\n"
           "  --fullscreen          start fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --scene NAME          start in that scene: Menu (default), Game, RenderCheck\n"
           "  --level N             straight into mission N (1-10); implies --scene Game\n"
           "  --line N              straight into a free ride on line N; implies --scene Game\n"
           "  --screenshot FILE     render --frames frames (default 1), write a PNG and exit\n"
           "  --frames N            run N frames and exit\n"
           "  --view N|station      start the ride's camera at viewpoint N (0 the driver's seat,\n"
           "                        1 in front of the train, 2 above it) or on the platform of\n"
           "                        the station the ride starts at or comes to first; the CAMERA\n"
           "                        button goes on from there\n"
           "  --approach M          drive to the first stop sign ahead and stand M metres short\n"
           "                        of it (negative: past it), for pictures of the stop aid\n"
           "  --pref KEY=VALUE      set a saved value before the game reads it (a whole number);\n"
           "                        repeatable. A save without gold is a new player's, so e.g.\n"
           "                        --pref gold=100 --pref \"first time=0\" skips the "
           "introduction\n"
           "  --authoring           start in the authoring view (debug lines; F1 toggles)\n"
           "  --replay FILE         watch a recorded ride (from metrocab-sim --record) in the\n"
           "                        cab view, at the size it was recorded\n"
           "  --review              open the ride review once the ride ends\n"
           "  --seed N              start the game's random draws (the passengers, the crowds)\n"
           "                        from N (0 to 2^62), as metrocab-sim does, so that two runs\n"
           "                        with the same options draw the same pictures; the rides\n"
           "                        played take their seeds from it in turn\n"
           "  --events FILE         write the ride's events, the buttons pressed and the sounds\n"
           "                        started to FILE, timed from the sound device's opening\n"
           "                        (for scripts/sound-capture.sh)\n"
           "  --open privacy|consent|missions|settings\n"
           "                        open the privacy notice, the network question, the mission\n"
           "                        tiles or the settings in the menu at the start\n"
           "  --list-scenes         print the scenes this build has and exit\n"
           "  --report-first-frame  print the wall-clock time (seconds since 1970) at which the\n"
           "                        first picture was presented, for measuring startup\n"
           "  --check-not-blank FILE\n"
           "                        exit 0 if the PNG has more than one colour, 1 if it is blank\n"
           "  --compare-pictures A B [--diff-picture FILE]\n"
           "                        print how many pixels of PNG B differ from A's, their share\n"
           "                        and the largest channel difference, and (--diff-picture)\n"
           "                        draw them red over A; exit 0 if none differ, 1 if some do\n"
           "  --help                this text\n"
           "  --version             print the version and exit\n";
}

namespace {
// The value after an option, which must not be empty.
void NonEmpty(CommandLine& cl, std::string_view option, const char* what, std::string& out) {
    // A missing value is already reported by Value, so nothing more happens then.
    if (auto v = cl.Value(option)) {
        out = *v;
        // An empty value has to be an error, because the options filled here use an empty string
        // to mean "not given". Without this, --scene "" would pass silently as if it had been left
        // out.
        if (v->empty()) cl.Fail("option " + std::string(option) + " needs " + what);
    }
}
}  // namespace

std::string MetrocabOptions::StartScene() const {
    if (!scene.empty()) return scene;
    if (!replayFile.empty()) return "Game";
    return level > 0 || line > 0 ? "Game" : "Menu";
}

// Fields of o are written as the arguments are read, so after Error it holds whatever came before
// the problem; use it only after Run. A repeated option overwrites its earlier value, except
// --pref, which collects them.
MetrocabParse ParseMetrocabOptions(int argc, char** argv, MetrocabOptions& o, std::string& error) {
    CommandLine cl(argc, argv, "metrocab");
    // done() also turns true on the first error, so the branches below need not stop the loop
    // themselves.
    while (!cl.done()) {
        std::string_view a = cl.Next();
        // Help and version return at once, without reading what follows or checking combinations.
        // "--help --bogus" therefore shows the help, while "--bogus --help" is an error, because
        // the loop ends at the unknown argument.
        if (a == "--help" || a == "-h") return MetrocabParse::Help;
        if (a == "--version") return MetrocabParse::Version;
        if (a == "--save") {
            if (auto v = cl.Value(a)) o.saveDir = *v;
        } else if (a == "--data") {
            if (auto v = cl.Value(a)) o.dataDir = *v;
        } else if (a == "--width") {
            // The upper bound keeps the cast to int exact. Width and height are set separately, so
            // giving one leaves the other as it was.
            if (auto v = cl.Integer(a, 64, 16384)) o.width = int(*v);
        } else if (a == "--height") {
            if (auto v = cl.Integer(a, 64, 16384)) o.height = int(*v);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--scene") {
            NonEmpty(cl, a, "a scene name", o.scene);
        } else if (a == "--level") {
            // The lower bound of 1 matters: 0 in level or line means "not given" to the tests
            // further down and to StartScene.
            if (auto v = cl.Integer(a, 1, 10)) o.level = int(*v);
        } else if (a == "--line") {
            // 1000 is only a coarse limit. LoadGameData compares the number with the lines that
            // the track data really has.
            if (auto v = cl.Integer(a, 1, 1000)) o.line = int(*v);
        } else if (a == "--screenshot") {
            NonEmpty(cl, a, "a file name", o.screenshot);
        } else if (a == "--frames") {
            if (auto v = cl.Integer(a, 1, 1000000)) o.frames = int(*v);
        } else if (a == "--view") {
            if (auto v = cl.Value(a)) {
                if (*v == "station") {
                    o.view = MetrocabOptions::kStationView;
                } else {
                    // The whole text must be a number from 0 to 99, so "2x" and "-1" are refused.
                    // How many viewpoints there are is known only once the scene is loaded, and
                    // PlaceStartViewpoint checks against that.
                    int n = -1;
                    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                    if (ec == std::errc() && p == v->data() + v->size() && n >= 0 && n <= 99)
                        o.view = n;
                    else
                        cl.Fail("option --view expects a viewpoint number or 'station', got '" +
                                *v + "'");
                }
            }
        } else if (a == "--approach") {
            // Metres are read as a whole number, so "2.5" is refused although the field is a
            // float.
            if (auto v = cl.Integer(a, -100, 1000)) o.approach = float(*v);
        } else if (a == "--pref") {
            // Pairs are kept in the order given, and ApplyStartOptions writes them in that order,
            // so of two values for the same key the later one is written last.
            if (auto kv = cl.KeyInteger(a)) o.prefs.push_back(std::move(*kv));
        } else if (a == "--authoring") {
            o.authoring = true;
        } else if (a == "--open") {
            if (auto v = cl.Value(a)) {
                // PrepareStartScene picks the screen by these exact words, so a new screen needs
                // its name both here and there.
                if (*v == "privacy" || *v == "consent" || *v == "missions" || *v == "settings")
                    o.open = *v;
                else
                    cl.Fail(
                        "option --open expects 'privacy', 'consent', 'missions' or "
                        "'settings', got '" +
                        *v + "'");
            }
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--replay") {
            NonEmpty(cl, a, "a recorded ride", o.replayFile);
        } else if (a == "--review") {
            o.review = true;
        } else if (a == "--seed") {
            // The lower bound of 0 rules out negative numbers, so the cast to unsigned keeps the
            // value. 0 is a seed like any other; whether one was given is told by the optional,
            // not by the number.
            if (auto v = cl.Integer(a, 0, MetrocabOptions::kMaxSeed)) o.seed = std::uint64_t(*v);
        } else if (a == "--events") {
            NonEmpty(cl, a, "a file name", o.eventsFile);
        } else if (a == "--report-first-frame") {
            o.reportFirstFrame = true;
        } else if (a == "--check-not-blank") {
            if (auto v = cl.Value(a)) o.checkNotBlank = *v;
        } else if (a == "--compare-pictures") {
            // Takes two arguments in a row. With one picture missing, the second call finds no
            // value and reports that the option needs one.
            NonEmpty(cl, a, "two pictures", o.compareFirst);
            if (cl.ok()) NonEmpty(cl, a, "two pictures", o.compareSecond);
        } else if (a == "--diff-picture") {
            NonEmpty(cl, a, "a file name", o.diffPicture);
        } else {
            cl.Unknown(a);
        }
    }
    // Combinations are tested after the loop, so the order of the options does not matter. The
    // chain stops at the first conflict it finds, and the user sees one message even if several
    // apply.
    if (cl.ok()) {
        if (!o.replayFile.empty() &&
            (o.level > 0 || o.line > 0 || !o.scene.empty() || !o.prefs.empty() || o.seed)) {
            // The explicit --scene is refused even when it is Game. --view stays allowed, because
            // a replay makes StartScene answer "Game".
            cl.Fail(
                "--replay brings its own ride, seed and saved values; leave out --level, "
                "--line, --scene, --pref and --seed");
        } else if (o.level > 0 && o.line > 0) {
            cl.Fail("choose one of --level and --line");
        } else if ((o.level > 0 || o.line > 0) && !o.scene.empty() && o.scene != "Game") {
            // Both options together were refused just above, so if level is not set it must be
            // line that is. A redundant --scene Game passes.
            cl.Fail(std::string(o.level > 0 ? "--level" : "--line") +
                    " starts a ride: it goes with --scene Game, not '" + o.scene + "'");
        } else if (o.view != MetrocabOptions::kRideView && o.StartScene() != "Game") {
            // Asking StartScene instead of the single options lets all the ways into a ride
            // through, --replay included.
            cl.Fail(
                "--view chooses the ride's camera: it goes with --level, --line or --scene "
                "Game");
        } else if (!o.open.empty() && o.StartScene() != "Menu") {
            // Without any scene option StartScene gives "Menu", so --open alone is enough; --open
            // with --level 2 ends here.
            cl.Fail("--open opens a screen of the menu: it goes with --scene Menu");
        } else if (!std::isnan(o.approach) && o.StartScene() != "Game") {
            cl.Fail("--approach drives a ride: it goes with --level, --line or --scene Game");
        } else if (!o.diffPicture.empty() && o.compareFirst.empty()) {
            // compareFirst is never empty after a successful --compare-pictures, so an empty one
            // means the option was not given.
            cl.Fail("--diff-picture draws a comparison: it goes with --compare-pictures A B");
        } else if (o.fullscreen && !o.screenshot.empty()) {
            cl.Fail("--screenshot draws offscreen at --width x --height; leave out --fullscreen");
        }
    }
    // --frames accepts nothing below 1, so 0 here means it was left out. --screenshot with
    // --frames 30 keeps its 30; without it, one frame is rendered.
    if (cl.ok() && !o.screenshot.empty() && o.frames == 0) o.frames = 1;
    // error is written only on this path; for Run, Help and Version the caller's string stays as
    // it was.
    if (!cl.ok()) {
        error = cl.error();
        return MetrocabParse::Error;
    }
    return MetrocabParse::Run;
}

}  // namespace metro
