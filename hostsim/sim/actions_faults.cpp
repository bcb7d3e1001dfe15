// Scenario actions that inject host faults: a host call answering its failure
// form, and the add-in's environment pointing elsewhere.
#include <climits>
#include <ostream>

#include "hostsim/sim/paths.h"
#include "hostsim/sim/scenario.h"
#include "platform/environment.h"

namespace ostrelsim {
namespace {

// The variables the add-in reads: its log folder, its temporary folders and
// (on POSIX) the file that stands for the Windows registry.
const char* const kEnvironmentNames[] = {"APPDATA", "TMP", "TEMP", "ZOVA_REGISTRY"};

std::string environmentNames() {
    std::string names;
    for (const char* name : kEnvironmentNames) names += std::string(names.empty() ? "" : ", ") + name;
    return names;
}

// A line error, before anything is applied, for a name that is no host call.
void checkCall(const Arguments& a, const std::string& call) {
    for (const auto& known : hostsim::Host::fallibleCalls())
        if (known.name == call) return;
    try {
        // Answers the error text with the near names, and changes nothing.
        hostsim::Host::instance().endCallFailure(call);
    } catch (const std::invalid_argument& e) {
        a.fail(e.what());
    }
}

}  // namespace

std::string hostCallTable() {
    std::string table = "| host call | failure form |\n|---|---|\n";
    for (const auto& call : hostsim::Host::fallibleCalls())
        table += "| `" + call.name + "` | " + call.failureForm + " |\n";
    return table;
}

void addFaultActions(std::vector<Action>& table) {
    table.push_back(
        {"fail", "CALL [N|always|at K|off] | off",
         "The next N calls (default 1) of host call CALL (\"Class.method\" as declared in host/, "
         "`ostrel-sim --list-calls` lists them) answer their failure form: an empty object, false or a null "
         "text; a failing call changes nothing in the host. `always`: every call until `fail CALL off`. `at "
         "K`: "
         "only the K-th call from now, counted on the main thread outside custom-event deliveries (the "
         "heartbeat's calls do not count), as `ostrel-sim validate --sweep` counts. `fail off` ends every "
         "failure. An unknown CALL is a line error that lists the near names.",
         "fail Setups.item 2", [](const Arguments& a) -> Step {
             a.count(1, 3);
             if (a.is(0, "off")) {
                 a.count(1, 1);
                 return [](Context& c) { c.host.endCallFailures(); };
             }
             const std::string call = a.text(0, "the host call");
             checkCall(a, call);
             if (a.size() == 1) return [=](Context& c) { c.host.failCall(call, 1); };
             if (a.is(1, "off")) {
                 a.count(2, 2);
                 return [=](Context& c) { c.host.endCallFailure(call); };
             }
             if (a.is(1, "always")) {
                 a.count(2, 2);
                 return [=](Context& c) { c.host.failCall(call, hostsim::Host::kAlways); };
             }
             if (a.is(1, "at")) {
                 a.count(3, 3);
                 const auto k = static_cast<uint64_t>(a.integer(2, "K", 1, LONG_MAX));
                 return [=](Context& c) { c.host.failCallAt(call, k); };
             }
             a.count(2, 2);
             const int count = static_cast<int>(a.integer(1, "N", 1, INT_MAX));
             return [=](Context& c) { c.host.failCall(call, count); };
         }});
    table.push_back(
        {"env", "NAME VALUE|unset",
         "Sets (or removes) an environment variable of the add-in's process from the next step on: " +
             environmentNames() +
             ". VALUE may name a missing folder or a plain file; ${VAR} is expanded; an empty VALUE removes "
             "the variable on Windows, as the OS does. ostrel-sim keeps its own files where they were (the "
             "log "
             "it reads, the host's temporary folder).",
         "env TMP \"${TMP}/missing\"", [](const Arguments& a) -> Step {
             a.count(2, 2);
             const std::string name = a.text(0, "the variable");
             bool known = false;
             for (const char* candidate : kEnvironmentNames) known = known || name == candidate;
             if (!known) a.fail("\"" + name + "\" is none of " + environmentNames());
             // POSIX's setenv is not safe against a getenv on another thread; the add-in
             // reads the environment off the main thread only when its timing thread logs
             // (a beat that fails, its end). Windows keeps its environment under a lock.
             if (a.is(1, "unset")) {
                 return [=](Context&) {
                     if (!platform::unsetEnvironment(name)) throw ScenarioError("cannot remove " + name);
                 };
             }
             const std::string value = expandEnvironment(a.text(1, "the value"));
             return [=](Context&) {
                 if (!platform::setEnvironment(name, value)) throw ScenarioError("cannot set " + name);
             };
         }});
    table.push_back({"expect fault-answers", "N",
                     "N host calls answered their failure form since the scenario started (`fail`).",
                     "expect fault-answers 1", [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const auto expected = static_cast<size_t>(a.integer(0, "the count", 0, LONG_MAX));
                         return [=](Context& c) {
                             const size_t answered = c.host.callFailuresAnswered();
                             if (answered != expected)
                                 c.fail("host calls that answered their failure form: expected " +
                                        std::to_string(expected) + ", found " + std::to_string(answered));
                         };
                     }});
}

}  // namespace ostrelsim
