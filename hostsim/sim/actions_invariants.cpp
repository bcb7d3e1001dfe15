// Expectations on the invariants every add-in keeps (see hostsim/validate/checker.h):
// what `ostrel-sim validate` checks, written into the scenarios it shrinks so
// that a replay fails the same way.
#include <climits>

#include "hostsim/sim/scenario.h"
#include "hostsim/validate/machine_family.h"

namespace ostrelsim {
namespace {

// The invariants read from the log cannot hold without one.
bool haveLog(Context& c) {
    // A log whose file name is empty counts as absent. The step is failed and false is returned,
    // so the caller skips its check.
    if (!c.log.file().empty()) return true;
    c.fail("no log to read: APPDATA is not set");
    return false;
}

// Turns a checker query into a Step. When readsLog is set, a log must exist first. A returned
// Breach fails the step with "invariant: detail", and an empty optional passes. Only plain
// function pointers fit, so the callers pass lambdas that capture nothing.
Step holds(std::optional<Breach> (*check)(Context&), bool readsLog) {
    return [check, readsLog](Context& c) {
        if (readsLog && !haveLog(c)) return;
        if (const auto breach = check(c)) c.fail(breach->invariant + ": " + breach->detail);
    };
}

// Step that compares a list's size with the expected count, and passes when they are equal.
// Otherwise it fails and names the items. For example, expected 0 with found {A, B} gives "what:
// expected 0, found 2 (A, B)". An empty list adds no parentheses.
Step counted(const std::string& what, size_t expected, std::vector<std::string> (*actual)(Context&)) {
    return [=](Context& c) {
        const auto found = actual(c);
        if (found.size() == expected) return;
        std::string list;
        for (const auto& item : found) list += (list.empty() ? " (" : ", ") + item;
        c.fail(what + ": expected " + std::to_string(expected) + ", found " + std::to_string(found.size()) +
               list + (list.empty() ? "" : ")"));
    };
}

size_t countOf(const Arguments& a) {
    a.count(1, 1);
    // Exactly one word, read as an integer from 0 to LONG_MAX. Because it is never negative, the
    // cast to size_t keeps its value.
    return static_cast<size_t>(a.integer(0, "the count", 0, LONG_MAX));
}

}  // namespace

// Registers the expectations. Each parser checks only its words. The checker is asked when the
// step runs, so an expectation sees the state after all earlier steps.
void addInvariantActions(std::vector<Action>& table) {
    table.push_back(
        {"expect lifecycle", "",
         "Every machine instance's life so far, read from the framework's log lines, is in order: "
         "created once; activations and deactivations alternate, starting with an activation (a repeated "
         "activation logs again and changes nothing); beforeDestroy and the destruction only while it "
         "lives; destroyed once.",
         "expect lifecycle", [](const Arguments& a) -> Step {
             a.count(0, 0);
             // True: the lifecycle is read from the log, so a log is required.
             return holds([](Context& c) { return c.checker->lifecycle(); }, true);
         }});
    table.push_back(
        {"expect failures-explained", "",
         "Every \"Failed ...\" log line so far was written during a step that injected a host fault (or a "
         "host call that answered its failure form), or while one was in force (application or user "
         "interface "
         "unavailable, exports failing, a setup whose machine file fails to write or holds raw text, host "
         "call "
         "failures pending).",
         "expect failures-explained", [](const Arguments& a) -> Step {
             a.count(0, 0);
             return holds([](Context& c) { return c.checker->unexplainedFailures(); }, true);
         }});
    table.push_back(
        {"expect no-escapes", "",
         "No exception reached the host so far, from an event handler or from the add-in's run or stop.",
         "expect no-escapes", [](const Arguments& a) -> Step {
             a.count(0, 0);
             // False: this check needs no log. addinFailed carries the failures of `addin` steps
             // into the check, next to the escapes the checker saw itself.
             return holds([](Context& c) { return c.checker->escapedExceptions(c.addinFailed); }, false);
         }});
    table.push_back(
        {"expect addin-commands", "N",
         "N command definitions and command buttons are there that were not there when the add-in first "
         "ran (0 after `addin stop`: the add-in removed all it made).",
         "expect addin-commands 0", [](const Arguments& a) -> Step {
             // The count is parsed and checked now. The add-in's commands are listed only when the
             // step runs.
             return counted("commands of the add-in", countOf(a),
                            [](Context& c) { return c.checker->addinCommands(); });
         }});
    table.push_back(
        {"expect instances", "N",
         "N machine instances are alive, counted from the framework's creation and destruction log lines.",
         "expect instances 0", [](const Arguments& a) -> Step {
             const size_t expected = countOf(a);
             // Written out instead of using counted, because liveInstances answers a number, not a
             // list of items to name.
             return [expected](Context& c) {
                 const size_t live = c.checker->liveInstances();
                 if (live != expected)
                     c.fail("machine instances alive: expected " + std::to_string(expected) + ", found " +
                            std::to_string(live));
             };
         }});
    table.push_back(
        {"expect no-dead-button", "",
         "After a step without a host fault (the host reachable at its start and end, no host call failure "
         "pending or answered, the environment as at the start): every visible button of the add-in's "
         "commands "
         "has its commandCreated handler attached. Holds trivially after a step with a fault.",
         "expect no-dead-button", [](const Arguments& a) -> Step {
             a.count(0, 0);
             // False: dead buttons are found from the host's state, not from the log.
             return holds([](Context& c) { return c.checker->deadButtons(); }, false);
         }});
    table.push_back(
        {"expect heartbeat", "",
         "The heartbeat lives: while the add-in runs (and its last run did not fail) with machine instances "
         "alive, two beat periods (2 s) of `wait` in steps without a host fault have not passed without a "
         "beat.",
         "expect heartbeat", [](const Arguments& a) -> Step {
             a.count(0, 0);
             return holds([](Context& c) { return c.checker->heartbeat(); }, true);
         }});
    table.push_back(
        {"expect instances-match", "[\"MACHINE OPTIONS\"...]",
         "After a step without a host fault: the machine instances alive are one per setup and machine "
         "family "
         "(each given as the machine options of `setup add`, as `ostrel-sim validate --machine` takes them) "
         "that "
         "claims the setup's machine and has made an instance in this session, over the open documents' "
         "setups "
         "the add-in has served since their last change; none while the add-in is stopped, none of closed "
         "documents, deleted setups or documents without an identity; none for a setup without a machine.",
         "expect instances-match \"vendor=Acme id=acme-1\"", [](const Arguments& a) -> Step {
             std::vector<MachineFamily> families;
             // There is no count check, so zero words is allowed and gives an empty family list.
             // Each word is checked with machineFamilyError before a MachineFamily is built from
             // it, so a bad word fails the line while parsing.
             for (size_t i = 0; i < a.size(); ++i) {
                 const std::string options = a.text(i, "machine options");
                 const std::string error = machineFamilyError(options);
                 if (!error.empty()) a.fail(error);
                 families.emplace_back(options);
             }
             return [families](Context& c) {
                 // Done by hand rather than through holds, because this step must capture the
                 // families and holds takes only a function pointer. The log is still required
                 // first.
                 if (!haveLog(c)) return;
                 // The families captured in the step are passed by address to the checker.
                 if (const auto breach = c.checker->instancesMatch(&families))
                     c.fail(breach->invariant + ": " + breach->detail);
             };
         }});
    table.push_back({"expect machine-files", "N",
                     "N machine files (*.machine) are in the host's temporary folder.",
                     "expect machine-files 0", [](const Arguments& a) -> Step {
                         // The expected count is parsed now. The folder's machine files are listed
                         // when the step runs.
                         return counted("machine files in the temporary folder", countOf(a),
                                        [](Context& c) { return c.checker->machineFilesLeft(); });
                     }});
}

}  // namespace ostrelsim
