// One validation run, in a process of its own: plays a session against the
// add-in and checks the invariants after every step. A line that names what
// no longer exists (after shrinking) is skipped, since the host refuses it
// without doing anything. What it finds goes to standard error as lines the
// validator reads:
//   ostrel-sim: validate: line N: <line>          (before each line is played)
//   ostrel-sim: validate: skipped line N
//   ostrel-sim: validate: broken at line N|end: <invariant>: <detail>
//   ostrel-sim: validate: instances made: C1 C2 ...   (per --machine family)
// and, when asked to count host calls (the sweep):
//   ostrel-sim: validate: calls after line N: C   (N 0: the first run)
//   ostrel-sim: validate: call I: <name>           (every counted call, at the end)
//   ostrel-sim: validate: uncounted call <name>: C
// `addin stop` and `addin run` are skipped while the application or its user
// interface is unavailable, and the final stop is made with the host
// reachable: both available, no host call failure pending, the environment as
// at the start.
#include <fstream>
#include <iostream>

#include "hostsim/sim/scenario.h"
#include "hostsim/validate/run.h"
#include "hostsim/validate/validate.h"
#include "platform/environment.h"

namespace ostrelsim {
namespace {

const char* const kMark = "ostrel-sim: validate: ";

// The invariants after a stop assume the add-in could reach the host when it
// was stopped or started; a run skips `addin stop` and `addin run` otherwise.
bool hostReachable(const hostsim::Host& host) {
    return host.applicationAvailable() && host.userInterfaceAvailable();
}

void restoreEnvironment(const SessionChecker& checker) {
    for (const char* name : {"APPDATA", "TMP", "TEMP", "ZOVA_REGISTRY"}) {
        const auto value = checker.startEnvironment(name);
        if (value)
            platform::setEnvironment(name, *value);
        else
            platform::unsetEnvironment(name);
    }
}

}  // namespace

int playValidationRun(const PlayRequest& request) {
    std::ifstream file(request.scenario, std::ios::binary);
    if (!file) {
        std::cerr << "ostrel-sim: cannot read the scenario \"" << request.scenario << "\"\n";
        return kValidateBadArguments;
    }
    hostsim::Host& host = hostsim::Host::instance();
    host.reset();
    host.setEcho(false);
    if (request.failCall > 0) host.failCountedCall(request.failCall);
    LogWatch::ensureLogFolder();

    AddInModule addin(std::cerr);
    Context context{host, {&addin}, std::cout, std::cerr, {}, request.scenario};
    context.log.mark();
    context.startChecks();
    std::vector<MachineFamily> families;
    for (const auto& machine : request.machines) families.emplace_back(machine);
    context.checker->setFamilies(families);
    if (!addin.load(request.module)) return kValidateLoadFailed;

    SessionChecker& checker = *context.checker;
    auto report = [&]() {
        std::string counts;
        for (size_t made : checker.instancesMade()) counts += " " + std::to_string(made);
        std::cerr << kMark << "instances made:" << counts << "\n";
        if (!request.countCalls) return;
        const uint64_t calls = host.countedCalls();
        for (uint64_t i = 1; i <= calls; ++i)
            std::cerr << kMark << "call " << i << ": " << host.countedCallName(i) << "\n";
        for (const auto& pair : host.uncountedCalls())
            std::cerr << kMark << "uncounted call " << pair.first << ": " << pair.second << "\n";
    };
    auto broken = [&](const std::string& where, const Breach& breach) {
        std::cerr << kMark << "broken at " << where << ": " << breach.invariant << ": " << breach.detail
                  << std::endl;
        report();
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
        if (auto breach = checker.unexplainedFailures()) return breach;
        if (auto breach = checker.deadButtons()) return breach;
        if (auto breach = checker.heartbeat()) return breach;
        return checker.instancesMatch();
    };
    auto counted = [&](long line) {
        if (request.countCalls)
            std::cerr << kMark << "calls after line " << line << ": " << host.countedCalls() << "\n";
    };
    auto play = [&](const std::string& line) -> std::optional<Breach> {
        ++context.line;
        std::cerr << kMark << "line " << context.line << ": " << line << "\n";
        const bool stopOrRun = line.compare(0, 6, "addin ") == 0;
        if ((stopOrRun && !hostReachable(host)) || !playLine(context, line))
            std::cerr << kMark << "skipped line " << context.line << "\n";
        counted(context.line);
        return check();
    };

    // Lines that only set up faults meet the first run, as in plain ostrel-sim.
    std::string line;
    bool pending = false;
    while (std::getline(file, line)) {
        if (!isPrologueLine(line)) {
            pending = true;
            break;
        }
        if (auto breach = play(line)) return broken("line " + std::to_string(context.line), *breach);
    }
    if (context.line > 0) checker.beginStep(false);
    if (!addin.run()) context.addinFailed = true;
    checker.endStep();
    counted(0);
    if (auto breach = check()) return broken("line " + std::to_string(context.line), *breach);
    while (pending || std::getline(file, line)) {
        pending = false;
        if (auto breach = play(line)) return broken("line " + std::to_string(context.line), *breach);
    }

    // The session ends with a host that can be reached, so what the add-in
    // leaves after its stop is its own doing. A failure armed for one later
    // call (`fail CALL at K`, the sweep's) is deliberate and stays.
    checker.beginStep(false);
    host.setApplicationAvailable(true);
    host.setUserInterfaceAvailable(true);
    if (host.callFailuresPending()) host.endCallFailures();
    restoreEnvironment(checker);
    if (!addin.stop()) context.addinFailed = true;
    checker.endStep();
    if (auto breach = check()) return broken("end", *breach);
    // What the host refused at any time (a remove or an unregistration
    // answering false) the add-in may still take back while it is unloaded,
    // its last chance: a stopped add-in hears nothing from the host until then.
    if (host.callFailuresAnswered() != 0) addin.unload();
    if (auto breach = checker.leftAfterStop()) return broken("end", *breach);
    report();
    host.reset();
    addin.unload();
    return 0;
}

}  // namespace ostrelsim
