// The invariants every add-in must keep, checked from what the host and the
// framework's log show (never the add-in's internals), so they serve any
// add-in. Used by the `expect` actions of a scenario and, after every step, by
// a validation run. Main thread.
//
// How an unexplained "Failed" line is told apart: each line written by the
// framework whose message begins with "Failed " is attributed to the scenario
// step during which it was written. It is explained when that step or the one
// before injects a host fault itself (an event without a setup or without
// arguments), or when, at the start or the end of either, a fault is in force:
// the application or the user interface unavailable, exports failing, a
// setup whose machine file fails to write or holds raw (possibly malformed)
// text, or host call failures still pending (`fail`); a step during which a
// host call answered its failure form injects a fault too. The lines of the heartbeat's timing thread
// ("heartBeatThreadFunc"), which logs on its own time, are explained by any fault earlier in the session, and
// a failed stop ("ZOVA::stop") by a failed run before it (the stop then fails at the heart beat's join, as it
// must). Any other "Failed" line is a fault of the add-in.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostsim/control.h"
#include "hostsim/sim/log_watch.h"

namespace ostrelsim {

// One broken invariant: `invariant` names it (the same for every breach of
// that rule, so a shrunk session can be compared), `detail` says what broke.
struct Breach {
    std::string invariant;
    std::string detail;
};

// Invariant names.
extern const char* const kLifecycleInvariant;
extern const char* const kUnexplainedFailureInvariant;
extern const char* const kEscapedExceptionInvariant;
extern const char* const kHandlersLeftInvariant;
extern const char* const kCustomEventsLeftInvariant;
extern const char* const kHostTextsLeftInvariant;
extern const char* const kCommandsLeftInvariant;
extern const char* const kInstancesLeftInvariant;
extern const char* const kMachineFilesLeftInvariant;

class SessionChecker {
public:
    SessionChecker(hostsim::Host& host, LogWatch& log) : host_(host), log_(log) {}

    // At the start of the session, after the host is reset and before the
    // add-in runs: what the host holds then is not the add-in's.
    void start();
    // A command definition another add-in made (`command add`): not this one's.
    void foreignCommand(const std::string& id) { commandsBefore_.insert(id); }
    // At the start of each step (the add-in's first run counts as one);
    // `injectsFault` for a step that raises a faulty event. Log lines written
    // until the next step (or the end) belong to it.
    void beginStep(bool injectsFault);
    // The step's end, when known (beginStep ends the one before).
    void endStep();

    // Each answers the first breach found so far, if any.
    std::optional<Breach> lifecycle();
    std::optional<Breach> unexplainedFailures();
    // `entryPointEscaped`: the add-in's run or stop let an exception escape.
    std::optional<Breach> escapedExceptions(bool entryPointEscaped) const;
    // After the final stop: nothing of the add-in is left with the host, no
    // machine instance is alive, no machine file is left in the temporary
    // folder.
    std::optional<Breach> leftAfterStop();

    // Machine instances alive now, per the log.
    size_t liveInstances();
    // Command definitions and command controls the add-in made and left.
    std::vector<std::string> addinCommands() const;
    std::vector<std::string> machineFilesLeft() const;

private:
    struct Instance {
        int live = 0;
        int active = 0;
        bool touched = false;  // activated, deactivated or told of its end since its creation
    };
    struct StepRecord {
        uint64_t logStart = 0;
        bool explainsFailures = false;
    };
    bool faultInForce() const;
    void readLifecycle();

    hostsim::Host& host_;
    LogWatch& log_;
    std::set<std::string> commandsBefore_;
    std::vector<StepRecord> steps_;
    size_t lifecycleRead_ = 0;
    size_t failuresRead_ = 0;
    size_t failureStep_ = 0;
    bool faultSeen_ = false;
    bool runFailed_ = false;
    size_t failuresAnsweredAtStep_ = 0;
    std::map<std::string, Instance> instances_;
    std::optional<Breach> lifecycleBreach_;
    std::optional<Breach> failureBreach_;
};

}  // namespace ostrelsim
