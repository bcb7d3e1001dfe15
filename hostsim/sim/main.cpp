// ostrel-sim: loads an add-in module into the simulated host and plays a
// scenario against it (see --help).
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/control.h"
#include "hostsim/sim/addin_module.h"
#include "hostsim/sim/new_project.h"
#include "hostsim/sim/paths.h"
#include "hostsim/sim/scenario.h"
#include "hostsim/sim/session_environment.h"
#include "hostsim/validate/validate.h"

namespace {

// Exit statuses; when both happen, a scenario error outranks failed expectations.
constexpr int kExpectationsFailed = 1;
constexpr int kScenarioError = 2;
constexpr int kLoadFailed = 3;
constexpr int kUsage = 64;

// Prints the reason and the usage line to standard error and returns the status for a bad command
// line.
int usage(const std::string& what) {
    std::cerr << "ostrel-sim: " << what
              << "\nUsage: ostrel-sim --addin MODULE [--addin MODULE...] [--quiet] [--keep-going] SCENARIO\n"
              << "Try ostrel-sim --help.\n";
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // Subcommands are recognised only as the first argument and receive the whole command line.
    if (argc > 1 && std::string(argv[1]) == "validate") return ostrelsim::validateMain(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "new") return ostrelsim::newProjectMain(argc, argv);
    std::vector<std::string> modules;
    std::string scenario;
    bool quiet = false, keepGoing = false, haveScenario = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << ostrelsim::helpText();
            return 0;
        } else if (argument == "--list-calls") {
            std::cout << ostrelsim::hostCallTable();
            return 0;
        } else if (argument == "--addin") {
            if (i + 1 >= argc) return usage("--addin needs a module");
            const std::string module = argv[++i];
            // Duplicates are found through sameFile, so one module named by two different paths is
            // refused.
            for (const auto& known : modules)
                if (ostrelsim::sameFile(known, module))
                    return usage("the add-in \"" + module + "\" is given twice");
            modules.push_back(module);
        } else if (argument == "--quiet") {
            quiet = true;
        } else if (argument == "--keep-going") {
            keepGoing = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            return usage("unknown option " + argument);
        } else if (haveScenario) {
            return usage("one scenario only");
        } else {
            scenario = argument;
            haveScenario = true;
        }
    }
    if (modules.empty()) return usage("--addin MODULE is required");
    if (!haveScenario) return usage("a SCENARIO (or - for standard input) is required");

    std::ifstream file;
    if (scenario != "-") {
        file.open(scenario, std::ios::binary);
        if (!file) return usage("cannot read the scenario \"" + scenario + "\"");
    }
    std::istream& in = scenario == "-" ? std::cin : file;

    ostrelsim::prepareSessionEnvironment(std::cerr);

    hostsim::Host& host = hostsim::Host::instance();
    // The host is reset before any module loads; --quiet turns its echo off.
    host.reset();
    host.setEcho(!quiet);
    ostrelsim::LogWatch::ensureLogFolder();

    // Loaded in the order given, as a host loads its add-ins; all are loaded
    // before the first runs, so a module that cannot be loaded runs nothing.
    std::vector<std::unique_ptr<ostrelsim::AddInModule>> addins;
    ostrelsim::Context context{host, {}, std::cout, std::cerr, {}, scenario == "-" ? "<stdin>" : scenario};
    for (const auto& module : modules) {
        addins.push_back(std::make_unique<ostrelsim::AddInModule>(std::cerr));
        // Loading stops at the first module that fails, and the program exits before any scenario
        // line is played.
        if (!addins.back()->load(module)) return kLoadFailed;
        context.addins.push_back(addins.back().get());
    }
    // The mark follows loading, so log lines written while the modules loaded are not among the
    // entries the scenario checks.
    context.log.mark();
    context.startChecks();

    bool lineInError = false;
    std::string line;
    bool pending = false;
    // Prologue lines are played before the add-ins run; the first other line ends the prologue and
    // stays in line with pending set, so the second loop plays it before reading more.
    while (std::getline(in, line)) {
        if (!ostrelsim::isPrologueLine(line)) {
            pending = true;
            break;
        }
        ++context.line;
        if (ostrelsim::playLine(context, line)) continue;
        lineInError = true;
        if (!keepGoing) break;
    }
    // After a failed prologue line without --keep-going, the add-ins never run, though stopAddIns
    // below is still called.
    if (!lineInError || keepGoing) {
        // The run is a step of its own after the prologue's lines.
        if (context.line > 0) context.checker->beginStep(false);
        // A failed run is only recorded, so the remaining lines are still played.
        if (!context.runAddIns()) context.addinFailed = true;
        while (pending || std::getline(in, line)) {
            pending = false;
            ++context.line;
            if (ostrelsim::playLine(context, line)) continue;
            lineInError = true;
            if (!keepGoing) break;
        }
    }
    if (!context.stopAddIns()) context.addinFailed = true;
    // Handlers an add-in left attached must not outlive its code.
    host.reset();
    // Modules unload in the reverse of their load order, after the host has been reset.
    for (auto it = addins.rbegin(); it != addins.rend(); ++it) (*it)->unload();
    std::cout.flush();

    if (lineInError) return kScenarioError;
    // Status 0 needs every line to have played, every expectation to have held and no add-in to
    // have failed.
    if (context.failedExpectations > 0 || context.addinFailed) return kExpectationsFailed;
    return 0;
}
