/*
 * Turns the command line of metrocab-sim into a SimOptions and holds the help text.
 * ParseSimOptions walks the arguments once and stores each value in the caller's struct, and the
 * combinations are checked only after the walk, because options may come in any order. Trouble is
 * collected in the CommandLine object, both by its own value readers and by the calls to Fail
 * here, and becomes the result at the very end. An option that isn't given leaves its field as the
 * caller passed it, so the defaults are those of SimOptions.
 */
#include "sim/SimOptions.h"

#include "app/CommandLine.h"

namespace metro {

// The ranges and defaults in this text are written by hand: missions 1-10 repeat the bounds given
// to Integer below, and seed 1, 1800 seconds and "-" repeat the initial values in SimOptions. A
// change on either side has to be made on the other as well.
const char* SimUsage() {
    return "usage: metrocab-sim (--level N | --line N) [options]\n"
           "       metrocab-sim --replay FILE [--events FILE|-] [--data DIR]\n"
           "Runs a ride without a window, frames as fast as the machine allows,\n"
           "and writes what happens as JSON lines.\n"
           "\n"
           "  --level N            mission N (1-10) on line 1\n"
           "  --line N             free ride on line N\n"
           "  --driver D           autopilot (default), script or idle\n"
           "  --script FILE        commands for --driver script: '<seconds> <command> [value]'\n"
           "  --seed N             seed of the game's random draws (default 1)\n"
           "  --max-seconds S      stop after S game-clock seconds (default 1800)\n"
           "  --events FILE|-      where the JSON lines go (default -, standard output)\n"
           "  --save DIR           use the preference store in DIR (default: a fresh one in "
           "memory)\n"
           "  --data DIR           read rails and lines from DIR (default: the built-in data/)\n"
           "  --pref KEY=VALUE     seed the preference store first; repeatable\n"
           "  --scene NAME         run a registered scene instead of a ride (engine checks)\n"
           "autopilot:\n"
           "  --stop-offset M      come to rest M metres before the stop sign (negative: past it)\n"
           "  --skip-stops         drive through stations\n"
           "  --cruise KMH         top speed to hold between stations\n"
           "  --obey-signals yes|no, --obey-limits yes|no\n"
           "  --doors yes|no       open the doors at each stop (default: yes in free ride, no in "
           "missions)\n"
           "  --input I            how levers and buttons are worked, and the tutorial and popups\n"
           "                       tapped: widgets (default, directly), pointer (mouse presses,\n"
           "                       drags and taps at the widgets' places on the screen) or keys\n"
           "                       (the cab's keys), for the autopilot and the script alike\n"
           "  --record FILE        keep the ride's input in FILE to be replayed (needs --input\n"
           "                       pointer or keys)\n"
           "  --replay FILE        ride a recorded ride again and write the same events\n"
           "  --help               this text\n"
           "  --version            print the version and exit\n";
}

namespace {

// One row of a table that ties a word on the command line to an enum value. It is a plain
// aggregate, so the tables below can be constexpr.
template <class E>
struct Name {
    const char* name;
    E value;
};

// The option's value, one of the three names.
template <class E>
void OneOf(CommandLine& cl, std::string_view option, const Name<E> (&names)[3], E& out) {
    // An empty result means there is no value to look up, so out keeps what it had and the message
    // about unknown names isn't added.
    auto v = cl.Value(option);
    if (!v) return;
    for (const Name<E>& n : names)
        if (*v == n.name) {
            out = n.value;
            return;
        }
    // Reached only when no name matched; out is untouched. The three names are spelled out by
    // index, which is why the table is taken as an array of exactly three: a fourth name needs
    // both the parameter and this message changed.
    cl.Fail("option " + std::string(option) + " expects " + names[0].name + ", " + names[1].name +
            " or " + names[2].name + ", got '" + *v + "'");
}

}  // namespace

// Fills o as it goes, so after Help, Version or Error it may hold some of the options already
// read; only Run means that the whole set was checked. The error text is written for Error alone.
ParseResult ParseSimOptions(int argc, char** argv, SimOptions& o, std::string& error) {
    CommandLine cl(argc, argv, "metrocab-sim");
    while (!cl.done()) {
        std::string_view a = cl.Next();
        // Help and version return from inside the walk, so the checks on combinations don't apply:
        // --help alone is fine although it names no ride.
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--version") return ParseResult::Version;
        if (a == "--level") {
            // The lower bound of 1 matters beyond the range itself: 0 is the value for "not given"
            // that the checks after the loop rely on. The same holds for --line.
            if (auto v = cl.Integer(a, 1, 10)) o.level = int(*v);
        } else if (a == "--line") {
            if (auto v = cl.Integer(a, 1, 1000)) o.line = int(*v);
        } else if (a == "--scene") {
            if (auto v = cl.Value(a)) o.scene = *v;
        } else if (a == "--driver") {
            static constexpr Name<SimDriver> kDrivers[] = {{"autopilot", SimDriver::Autopilot},
                                                           {"script", SimDriver::Script},
                                                           {"idle", SimDriver::Idle}};
            OneOf(cl, a, kDrivers, o.driver);
        } else if (a == "--input") {
            static constexpr Name<SimInput> kInputs[] = {{"widgets", SimInput::Widgets},
                                                         {"pointer", SimInput::Pointer},
                                                         {"keys", SimInput::Keys}};
            OneOf(cl, a, kInputs, o.input);
        } else if (a == "--script") {
            if (auto v = cl.Value(a)) o.scriptFile = *v;
        } else if (a == "--seed") {
            // The bounds keep the number non-negative and within a signed 64-bit integer, so the
            // cast to unsigned doesn't change it.
            if (auto v = cl.Integer(a, 0, (1LL << 62))) o.seed = std::uint64_t(*v);
        } else if (a == "--max-seconds") {
            if (auto v = cl.Real(a, 0.0, 1e7)) o.maxSeconds = *v;
        } else if (a == "--events") {
            if (auto v = cl.Value(a)) o.eventsFile = *v;
        } else if (a == "--save") {
            if (auto v = cl.Value(a)) o.saveDir = *v;
        } else if (a == "--data") {
            if (auto v = cl.Value(a)) o.dataDir = *v;
        } else if (a == "--pref") {
            // Each use adds a pair at the end, so the order on the command line is kept and a key
            // given twice is in the list twice.
            if (auto kv = cl.KeyInteger(a)) o.prefs.push_back(std::move(*kv));
        } else if (a == "--stop-offset") {
            // Negative values are let through because they have a meaning: -2 asks for a stop two
            // metres past the sign.
            if (auto v = cl.Real(a, -1000.0, 1000.0)) o.stopOffset = *v;
        } else if (a == "--record") {
            if (auto v = cl.Value(a)) o.recordFile = *v;
        } else if (a == "--replay") {
            if (auto v = cl.Value(a)) o.replayFile = *v;
        } else if (a == "--skip-stops") {
            o.skipStops = true;
        } else if (a == "--cruise") {
            if (auto v = cl.Real(a, 1.0, 1000.0)) o.cruiseKmh = *v;
        } else if (a == "--obey-signals") {
            if (auto v = cl.YesNo(a)) o.obeySignals = *v;
        } else if (a == "--obey-limits") {
            if (auto v = cl.YesNo(a)) o.obeyLimits = *v;
        } else if (a == "--doors") {
            if (auto v = cl.YesNo(a)) {
                o.doors = *v;
                // Remembers that the choice was made by hand. The default for doors depends on the
                // kind of ride, and a true in o.doors alone can't tell "--doors yes" from no
                // option at all.
                o.doorsGiven = true;
            }
        } else {
            cl.Unknown(a);
        }
    }
    // Combinations are looked at only when the options were fine one by one, and each chain stops
    // at its first complaint. A replay gets its own chain because it must not name a ride, while
    // the other runs have to.
    if (cl.ok() && !o.replayFile.empty()) {
        if (o.level > 0 || o.line > 0 || !o.scene.empty())
            cl.Fail("--replay brings its own ride; leave out --level, --line and --scene");
        else if (!o.recordFile.empty())
            cl.Fail("choose one of --replay and --record");
        else if (!o.prefs.empty() || !o.saveDir.empty())
            cl.Fail(
                "--replay starts from the saved values it recorded; leave out --pref and "
                "--save");
    } else if (cl.ok()) {
        int chosen = (o.level > 0) + (o.line > 0) + !o.scene.empty();
        if (chosen == 0)
            cl.Fail("say which ride to run: --level N or --line N");
        else if (chosen > 1)
            cl.Fail("choose one of --level, --line and --scene");
        else if (o.driver == SimDriver::Script && o.scriptFile.empty())
            cl.Fail("--driver script needs --script FILE");
        else if (!o.recordFile.empty() && (o.input == SimInput::Widgets || !o.scene.empty()))
            cl.Fail(
                "--record keeps what the player's input does: a ride with --input pointer "
                "or keys");
    }
    // Both kinds of failure end here, a bad single value from the loop and a bad combination from
    // the checks above.
    if (!cl.ok()) {
        error = cl.error();
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

}  // namespace metro
