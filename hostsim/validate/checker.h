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
// host call answered its failure form injects a fault too, and so does the
// add-in's environment while it differs from the session's start (`env`).
// The lines of the heartbeat's timing thread ("heartBeatThreadFunc"), which
// logs on its own time, are explained by any fault earlier in the session,
// and a failed stop ("ZOVA::stop") by a failed run before it (the stop then
// fails at the heart beat's join, as it must). Any other "Failed" line is a
// fault of the add-in.
//
// What the user sees is judged at a step "without a host fault": the
// application and the user interface reachable at its start and its end, no
// host call failure pending then or answered during it, and the environment
// as it was at the session's start (faulty machine files are judged per
// document, see instance_rule.h):
// - no dead button: every visible control of the add-in's commands has its
//   command-created handler attached (after a faulty step, from the first
//   step without a fault in which the host called a handler: only then can
//   the add-in know the host is back);
// - the heartbeat lives: while the add-in runs (its last run did not fail)
//   with machine instances alive, two beat periods of waiting (`wait`) in
//   such steps do not pass without a beat;
// - the instances match the setups (instance_rule.h), judged like buttons
//   from the first step without a fault in which the host called a handler.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostsim/control.h"
#include "hostsim/sim/log_watch.h"
#include "hostsim/validate/instance_rule.h"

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
extern const char* const kDeadButtonInvariant;
extern const char* const kHeartbeatInvariant;
extern const char* const kInstancesMatchInvariant;

// The framework's beat period: the heartbeat fires once a second.
constexpr long kBeatPeriodMs = 1000;

class SessionChecker {
public:
    SessionChecker(hostsim::Host& host, LogWatch& log) : host_(host), log_(log), instanceRule_(host) {}

    // At the start of the session, after the host is reset and before the
    // add-in runs: what the host holds then is not the add-in's.
    void start();
    // A command definition another add-in made (`command add`): not this one's.
    void foreignCommand(const std::string& id) { commandsBefore_.insert(id); }
    // The machine families the module claims (`--machine`), before the add-in runs.
    void setFamilies(std::vector<MachineFamily> families) { families_ = std::move(families); }
    // Instances made per family so far, in the order given.
    std::vector<size_t> instancesMade() const { return instanceRule_.made(families_); }
    // The host's event loop ran this long during the step (`wait`).
    void waited(long milliseconds) { waitedMs_ += milliseconds; }
    // The value an environment variable the add-in reads had at start(),
    // absent when it was not set.
    std::optional<std::string> startEnvironment(const std::string& name) const;
    // At the start of each step (the add-in's first run counts as one);
    // `injectsFault` for a step that injects a fault (`raisesEvent`: an event
    // without a setup or arguments, which may end the instances of every
    // setup of a document). Log lines written
    // until the next step (or the end) belong to it.
    void beginStep(bool injectsFault, bool raisesEvent = false);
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
    // At the end of a step without a host fault (else nothing): the rules on
    // what the user sees. `families` for instancesMatch: the --machine options
    // to judge by (empty: those given to setFamilies).
    std::optional<Breach> deadButtons() const;
    std::optional<Breach> heartbeat();
    std::optional<Breach> instancesMatch(const std::vector<MachineFamily>* families = nullptr);
    // Whether the step that ended last had a host fault (see above).
    bool lastStepFaulty() const { return stepFaulty_; }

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
    bool faultInForce();
    // Whether a setup's machine file fails to write or holds raw text; the
    // host's documents are read once per step boundary (documents_).
    bool faultyMachineFileNow();
    // A fault of the host itself (not of one setup's machine file) in force now.
    bool hostFaultInForce() const;
    bool environmentChanged() const;
    void readLifecycle();
    void readRunState(const LogEntry& entry);
    std::map<std::string, int> liveByPath();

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

    // What the user sees.
    InstanceRule instanceRule_;
    std::vector<hostsim::DocumentState> documents_;
    bool documentsFresh_ = false;
    bool faultyMachineFile_ = false;
    std::vector<MachineFamily> families_;
    std::map<std::string, std::optional<std::string>> environment_;
    int boundary_ = 0;  // counts step boundaries (a step's start and its end)
    mutable int environmentRead_ = -1;
    mutable bool environmentDiffers_ = false;
    bool stepOpen_ = false;
    bool stepInjects_ = false;
    bool stepRaises_ = false;
    bool hostFaultAtStart_ = false;
    bool stepFaulty_ = false;
    // Whether the host called one of the add-in's handlers in a step without a
    // fault since the last faulty step, and its handler calls at this step's start.
    bool heardSinceFault_ = true;
    size_t handlerCallsAtStep_ = 0;
    bool running_ = false;
    bool lastRunFailed_ = false;
    bool ranInStep_ = false;
    bool runFailedInStep_ = false;
    size_t beats_ = 0;
    size_t beatsAtStep_ = 0;
    long waitedMs_ = 0;
    long quietMs_ = 0;
    size_t quietInstances_ = 0;
};

}  // namespace ostrelsim
