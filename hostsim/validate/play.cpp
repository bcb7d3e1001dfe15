// One validation run, in a process of its own: plays a generated session
// against the add-in and checks the invariants after every step. A line that
// names what no longer exists (after shrinking) is skipped, since the host
// refuses it without doing anything. What it finds goes to standard error as
// lines the validator reads:
//   ostrel-sim: validate: line N: <line>          (before each line is played)
//   ostrel-sim: validate: skipped line N
//   ostrel-sim: validate: broken at line N|end: <invariant>: <detail>
// `addin stop` and `addin run` are skipped while the application or its user
// interface is unavailable, and the final stop is made with both available.
#include <fstream>
#include <iostream>

#include "hostsim/sim/scenario.h"
#include "hostsim/validate/run.h"
#include "hostsim/validate/validate.h"

namespace ostrelsim {
namespace {

// The invariants after a stop assume the add-in could reach the host when it
// was stopped or started; a run skips `addin stop` and `addin run` otherwise.
bool hostReachable(const hostsim::Host& host) {
    return host.applicationAvailable() && host.userInterfaceAvailable();
}

}  // namespace

int playValidationRun(const std::string& module, const std::string& scenario) {
    std::ifstream file(scenario, std::ios::binary);
    if (!file) {
        std::cerr << "ostrel-sim: cannot read the scenario \"" << scenario << "\"\n";
        return kValidateBadArguments;
    }
    hostsim::Host& host = hostsim::Host::instance();
    host.reset();
    host.setEcho(false);
    LogWatch::ensureLogFolder();

    AddInModule addin(std::cerr);
    Context context{host, {&addin}, std::cout, std::cerr, {}, scenario};
    context.log.mark();
    context.startChecks();
    if (!addin.load(module)) return kValidateLoadFailed;
    if (!addin.run()) context.addinFailed = true;

    SessionChecker& checker = *context.checker;
    auto broken = [&](const std::string& where, const Breach& breach) {
        std::cerr << "ostrel-sim: validate: broken at " << where << ": " << breach.invariant << ": "
                  << breach.detail << std::endl;
        // Stopped and unloaded as the host would, so a crash at the end is
        // not mistaken for this breach.
        addin.stop();
        host.reset();
        addin.unload();
        return kValidateBroken;
    };
    auto check = [&]() -> std::optional<Breach> {
        if (auto breach = checker.escapedExceptions(context.addinFailed)) return breach;
        if (auto breach = checker.lifecycle()) return breach;
        return checker.unexplainedFailures();
    };

    std::string line;
    while (std::getline(file, line)) {
        ++context.line;
        std::cerr << "ostrel-sim: validate: line " << context.line << ": " << line << "\n";
        const bool stopOrRun = line.compare(0, 6, "addin ") == 0;
        if ((stopOrRun && !hostReachable(host)) || !playLine(context, line))
            std::cerr << "ostrel-sim: validate: skipped line " << context.line << "\n";
        if (auto breach = check()) return broken("line " + std::to_string(context.line), *breach);
    }
    // The session ends with a host that can be reached, so what the add-in
    // leaves after its stop is its own doing.
    checker.beginStep(false);
    host.setApplicationAvailable(true);
    host.setUserInterfaceAvailable(true);
    if (!addin.stop()) context.addinFailed = true;
    checker.endStep();
    if (auto breach = check()) return broken("end", *breach);
    if (auto breach = checker.leftAfterStop()) return broken("end", *breach);
    host.reset();
    addin.unload();
    return 0;
}

}  // namespace ostrelsim
