// ostrel-sim: loads an add-in module into the simulated host and plays a
// scenario against it (see --help).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "hostsim/control.h"
#include "platform/environment.h"
#include "hostsim/sim/addin_module.h"
#include "hostsim/sim/scenario.h"
#include "hostsim/sim/validate.h"

namespace {

constexpr int kExpectationsFailed = 1;
constexpr int kScenarioError = 2;
constexpr int kLoadFailed = 3;
constexpr int kUsage = 64;

int usage(const std::string& what) {
    std::cerr << "ostrel-sim: " << what << "\nUsage: ostrel-sim --addin MODULE [--quiet] [--keep-going] SCENARIO\n"
              << "Try ostrel-sim --help.\n";
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "validate") return ostrelsim::validateMain(argc, argv);
    std::string module, scenario;
    bool quiet = false, keepGoing = false, haveScenario = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << ostrelsim::helpText();
            return 0;
        } else if (argument == "--addin") {
            if (i + 1 >= argc) return usage("--addin needs a module");
            module = argv[++i];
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
    if (module.empty()) return usage("--addin MODULE is required");
    if (!haveScenario) return usage("a SCENARIO (or - for standard input) is required");

    std::ifstream file;
    if (scenario != "-") {
        file.open(scenario, std::ios::binary);
        if (!file) return usage("cannot read the scenario \"" + scenario + "\"");
    }
    std::istream& in = scenario == "-" ? std::cin : file;

    // A Windows session always has a temporary folder; give this one the same.
    std::string value;
    for (const char* name : {"TMP", "TEMP"}) {
        if (!platform::readEnvironmentA(name, value) || value.empty()) {
            std::error_code error;
            platform::setEnvironment(name, std::filesystem::temp_directory_path(error).u8string());
        }
    }

    hostsim::Host& host = hostsim::Host::instance();
    host.reset();
    host.setEcho(!quiet);
    ostrelsim::LogWatch::ensureLogFolder();

    ostrelsim::AddInModule addin(std::cerr);
    ostrelsim::Context context{host, addin, std::cout, std::cerr, {}, scenario == "-" ? "<stdin>" : scenario};
    context.log.mark();
    context.startChecks();
    if (!addin.load(module)) return kLoadFailed;
    if (!addin.run()) context.addinFailed = true;

    bool lineInError = false;
    std::string line;
    while (std::getline(in, line)) {
        ++context.line;
        if (ostrelsim::playLine(context, line)) continue;
        lineInError = true;
        if (!keepGoing) break;
    }
    if (!addin.stop()) context.addinFailed = true;
    // Handlers the add-in left attached must not outlive its code.
    host.reset();
    addin.unload();
    std::cout.flush();

    if (lineInError) return kScenarioError;
    if (context.failedExpectations > 0 || context.addinFailed) return kExpectationsFailed;
    return 0;
}
