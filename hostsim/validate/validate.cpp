// `ostrel-sim validate`: the command line, its help, and what every mode
// shares (the module checked before anything is made, the verdict on the
// --machine families).
#include "hostsim/validate/validate.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "hostsim/sim/addin_module.h"
#include "hostsim/validate/machine_family.h"
#include "platform/child_process.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

// The three forms of the command line. It is printed alone before the hint after every
// bad-argument message, and ahead of kHelp for --help.
const char* const kUsage =
    "Usage: ostrel-sim validate --addin MODULE [--machine \"OPTIONS\"]... [--seed S] [--runs K] [--steps N]\n"
    "                           [--level 1..10] [--timeout SEC] [--jobs J] [--out DIR]\n"
    "       ostrel-sim validate --addin MODULE --reproduce SEED [same options]\n"
    "       ostrel-sim validate --addin MODULE --sweep SCENARIO [--machine \"OPTIONS\"]... [--timeout SEC]\n"
    "                           [--jobs J] [--out DIR]\n";

// Printed only for --help, after kUsage. The exit statuses it lists are the kValidate constants
// that validateMain returns.
const char* const kHelp =
    "\n"
    "Plays random but legal host sessions against an add-in module, each in a child process with a sandbox "
    "of\n"
    "its own (APPDATA, TMP, TEMP and the registry file), checks after every step and after the final stop "
    "what\n"
    "every add-in must keep, and shrinks a session that breaks a rule to a short scenario in the output "
    "folder,\n"
    "which plain ostrel-sim replays to the same failure.\n"
    "\n"
    "Options:\n"
    "  --addin MODULE       the add-in module (required)\n"
    "  --machine \"OPTIONS\"  the machine options of `setup add` for a machine family the module claims "
    "(give one\n"
    "                       per family): sessions use them, and the instances must match the setups; a "
    "family\n"
    "                       that made no instance in any run ends the validation with status 2\n"
    "  --seed S             the first run's seed (default: from the clock); the runs use S, S+1, ...\n"
    "  --runs K             how many runs (default 20)\n"
    "  --steps N            steps per run (default 200)\n"
    "  --level L            1 is the plain user path; each level adds host faults: 2 events without a setup "
    "or\n"
    "                       arguments, 3 machine files that fail to write, 4 malformed machine files and "
    "events\n"
    "                       with no arguments, 5 failing exports, 6 the user interface unavailable for a "
    "step, 7\n"
    "                       the application unavailable for a step, 8 host calls answering their failure "
    "form\n"
    "                       (`fail CALL [N|always]`, every call `ostrel-sim --list-calls` lists), 9 the\n"
    "                       environment (TMP, TEMP, ZOVA_REGISTRY unset, empty, a missing folder, a plain "
    "file),\n"
    "                       10 everything, more often (default 10)\n"
    "  --reproduce SEED     plays that one run again (with the same --steps, --level and --machine); a dozen\n"
    "                       failing runs at most are shrunk per validation, the others are listed by seed\n"
    "  --sweep SCENARIO     plays SCENARIO once (its `expect` lines must hold), counting the host calls the\n"
    "                       add-in makes on the main thread outside custom-event deliveries, then once per "
    "counted\n"
    "                       call with that call alone answering its failure form (the scenario's `expect` "
    "lines\n"
    "                       are left out then), checking the invariants after every step; the calls of the\n"
    "                       heartbeat, which come and go with timing, are counted apart and swept by name "
    "(the\n"
    "                       first call of each name only the heartbeat makes)\n"
    "  --timeout SEC        a run that takes longer is a hang (default 60)\n"
    "  --jobs J             runs at once (default: as many as keep the cores busy, derived from the "
    "processor\n"
    "                       time the runs use, between the number of cores and eight times that)\n"
    "  --out DIR            where shrunk scenarios go (default ./ostrel-validate)\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 when every run held, 1 when an invariant broke, 2 for bad arguments or a --machine "
    "family\n"
    "that never made an instance, 3 when the module cannot be loaded or does not export extern \"C\" run "
    "and\n"
    "stop.\n";

// What the command line sets. `settings` goes on to the sessions or the sweep, and `play` with
// `playGiven` holds the child side of a run. `runs`, `steps` and `jobs` start at the same defaults
// as SessionsRequest, where `jobs` 0 means derived.
struct Options {
    ValidateSettings settings;
    uint64_t seed = 0;
    // Needed apart from `seed`, because 0 is a seed a user may give. Without this flag, a given 0
    // would be replaced by the clock.
    bool seedGiven = false;
    long runs = 20;
    long steps = 200;
    long jobs = 0;
    std::string sweep;
    PlayRequest play;
    bool playGiven = false;
};

// Writes the complaint, the usage and the hint to stderr, then answers status 2 so that a caller
// can return it directly.
int badArguments(const std::string& what) {
    std::cerr << "ostrel-sim validate: " << what << "\n" << kUsage << "Try ostrel-sim validate --help.\n";
    return kValidateBadArguments;
}

// Takes only a whole decimal text. Empty text, trailing characters ("12x" stops at 'x'), an
// overflow of long long and values outside [min, max] all fail, and `value` is left as it was. For
// example, "0" fails for --runs, whose min is 1.
bool number(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (!*text || *end || errno == ERANGE || parsed < min || parsed > max) return false;
    value = static_cast<long>(parsed);
    return true;
}

// A leading '-' is refused because strtoull would accept it and negate the number, so "-1" would
// come back as 18446744073709551615. Any other decimal that fits in 64 bits is taken, 0 included.
bool seedNumber(const char* text, uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (!*text || *text == '-' || *end || errno == ERANGE) return false;
    value = parsed;
    return true;
}

}  // namespace

// Prints one count per family, and 0 for a family past the end of `made`. It then warns once per
// family that made nothing. For example, machines {"a","b"} and made {3} print 3 and 0, warn about
// "b" and answer false. With no families it prints nothing and answers true.
bool familiesMadeInstances(const std::vector<std::string>& machines, const std::vector<size_t>& made,
                           std::ostream& out) {
    if (machines.empty()) return true;
    out << "  instances made per --machine family:";
    for (size_t i = 0; i < machines.size(); ++i)
        out << (i ? "," : "") << " \"" << machines[i] << "\" " << (i < made.size() ? made[i] : 0);
    out << std::endl;
    bool all = true;
    for (size_t i = 0; i < machines.size(); ++i)
        if (i >= made.size() || made[i] == 0) {
            out << "ostrel-sim validate: no setup matched --machine \"" << machines[i]
                << "\": is that what your definition claims?" << std::endl;
            all = false;
        }
    return all;
}

// Options start at argv[2]. Parsing stops at the first bad option. After that the order is fixed:
// the child side branches off, then the module is resolved and probed, the program path is found,
// the output folder is made, one mode runs, and the work folder is dropped.
int validateMain(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        // Advancing `i` here makes the loop skip the consumed value. It is only called after
        // `hasValue` has been checked.
        auto value = [&]() { return argv[++i]; };
        // Tested before the value check so that --help works as the last word. It answers 0 at
        // once, ignoring anything that follows.
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage << kHelp;
            return kValidateHeld;
        }
        // Every other word needs a follower, an unknown one included. An unknown option in last
        // place therefore reports "needs a value".
        if (!hasValue) return badArguments(argument + " needs a value");
        if (argument == "--addin") {
            o.settings.module = value();
        } else if (argument == "--seed" || argument == "--reproduce") {
            if (!seedNumber(value(), o.seed))
                return badArguments("bad seed \"" + std::string(argv[i]) + "\"");
            o.seedGiven = true;
            if (argument == "--reproduce") o.runs = 1;
        } else if (argument == "--runs") {
            if (!number(value(), 1, 100000000, o.runs)) return badArguments("--runs takes a number from 1");
        } else if (argument == "--steps") {
            if (!number(value(), 1, 1000000, o.steps)) return badArguments("--steps takes a number from 1");
        } else if (argument == "--level") {
            long level = 0;
            if (!number(value(), 1, 10, level)) return badArguments("--level takes a number from 1 to 10");
            o.settings.level = static_cast<int>(level);
        } else if (argument == "--machine") {
            const std::string machine = value();
            const std::string error = machineFamilyError(machine);
            if (!error.empty()) return badArguments(error);
            o.settings.machines.push_back(machine);
        } else if (argument == "--timeout") {
            long seconds = 0;
            if (!number(value(), 1, 86400, seconds)) return badArguments("--timeout takes seconds from 1");
            o.settings.timeoutSeconds = static_cast<int>(seconds);
        } else if (argument == "--jobs") {
            if (!number(value(), 1, 256, o.jobs)) return badArguments("--jobs takes a number from 1");
        } else if (argument == "--out") {
            o.settings.outDir = value();
        } else if (argument == "--sweep") {
            o.sweep = value();
        } else if (argument == "--play") {
            // The child side of a run; not for users (see run.h).
            o.play.scenario = value();
            o.playGiven = true;
        } else if (argument == "--fail-call") {
            uint64_t ordinal = 0;
            if (!seedNumber(value(), ordinal)) return badArguments("--fail-call takes a number");
            o.play.failCall = ordinal;
        } else if (argument == "--count-calls") {
            // Any word but "yes" turns counting off.
            o.play.countCalls = std::string(value()) == "yes";
        } else {
            return badArguments("unknown option " + argument);
        }
    }
    // Required on the child side too, since that side receives the module from here.
    if (o.settings.module.empty()) return badArguments("--addin MODULE is required");
    // The child side returns its play's status before any of the file checks, the probe load or
    // the output folder below. It uses the module path exactly as given.
    if (o.playGiven) {
        o.play.module = o.settings.module;
        o.play.machines = o.settings.machines;
        return playValidationRun(o.play);
    }
    // Checked only for the parent side. The sweep replays its own scenario, so a seed would have
    // nothing to choose.
    if (!o.sweep.empty() && o.seedGiven)
        return badArguments("--sweep plays its scenario: no --seed or --reproduce");

    std::error_code error;
    // The absolute path replaces the given one in `settings`, so every later use names the same
    // file whatever the current folder is.
    const fs::path module = fs::absolute(fs::u8path(o.settings.module), error);
    // A failure to resolve the path and a path that is not a regular file (missing, or a folder)
    // both end with status 3.
    if (error || !fs::is_regular_file(module, error)) {
        std::cerr << "ostrel-sim validate: cannot load the add-in \"" << o.settings.module
                  << "\": no such file\n";
        return kValidateLoadFailed;
    }
    o.settings.module = module.u8string();
    {
        // Loaded here first, so that a module the player refuses gets its
        // hint at once and nothing is made on disk.
        AddInModule probe(std::cerr);
        if (!probe.load(o.settings.module)) return kValidateLoadFailed;
    }
    // An empty answer stops validation with status 2, before anything is made on disk.
    o.settings.program = platform::currentExecutablePath();
    if (o.settings.program.empty()) {
        std::cerr << "ostrel-sim validate: cannot find this program's own path\n";
        return kValidateBadArguments;
    }
    // Like a given --out, the default is made absolute against the current folder.
    if (o.settings.outDir.empty()) o.settings.outDir = "ostrel-validate";
    o.settings.outDir = fs::absolute(fs::u8path(o.settings.outDir), error).u8string();
    // Succeeds when the folder already exists. Any error ends with status 2 before a run starts.
    fs::create_directories(fs::u8path(o.settings.outDir) / "work", error);
    if (error)
        return badArguments("cannot make the folder \"" + o.settings.outDir + "\": " + error.message());

    int status = kValidateHeld;
    if (!o.sweep.empty()) {
        status = sweepScenario({o.settings, o.sweep, o.jobs});
    } else {
        // Without --seed, the clock count is cut to its last nine digits, so 12345678901234 gives
        // seed 678901234.
        if (!o.seedGiven)
            o.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                     1000000000ull;
        // The aggregate fills settings, seed, runs, steps and jobs in the declared order of
        // SessionsRequest.
        status = validateSessions({o.settings, o.seed, o.runs, o.steps, o.jobs});
    }
    // fs::remove only deletes an empty folder, so "work" goes away only when every run has already
    // cleared its own folder. A failure is ignored and does not change the status.
    std::error_code ignored;
    fs::remove(fs::u8path(o.settings.outDir) / "work", ignored);
    return status;
}

}  // namespace ostrelsim
