// The rule "the instances match the setups", and what it needs to know of the
// session: which setups the add-in has had a fair chance to serve, and which
// machine families proved that the module claims them. Owned by the
// SessionChecker; main thread.
//
// The rule: while the add-in runs, the machine instances alive are exactly one
// per (setup, claimed family) over the open documents' setups, with none left
// for closed documents, deleted setups or documents without an identity.
// Claimed families are the --machine options (or those an `expect` line
// names) that made an instance in this session (a family that never does is
// reported by `validate` at its end). A
// setup without a machine has none; one whose machine no family describes is
// not judged. The rule is judged per setup, and only for a setup whose last
// change (its creation, a machine change or a rename, its document's
// creation, opening or activation, or the add-in's run) came in a step
// without a host fault; a document holding a setup whose machine file fails
// to write or holds raw text is not judged, nor one whose CAM product came
// while it was open or whose last creation, opening or activation came in a
// step with a host fault, until its next activation without one. A step with a fault in force
// leaves the setups it changed, and those of the active document, unjudged
// until their next clean change; an event raised without a setup or
// arguments leaves every setup so (it may end the instances of all the
// setups of a document). While the add-in's last run failed (it
// reported a "Failed" line), it is half started and nothing is judged.
// Closing a document ends its instances whatever the host answers.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostsim/control.h"
#include "hostsim/validate/machine_family.h"

namespace ostrelsim {

// What happened during one step, as the rule needs it.
struct StepFacts {
    bool faulty = false;     // a host fault was in force at its start or end, answered or injected in it
    bool raised = false;     // it raised an event without a setup or arguments
    bool ran = false;        // the add-in started during it
    bool runFailed = false;  // and its run failed
};

class InstanceRule {
public:
    explicit InstanceRule(const hostsim::Host& host) : host_(host) {}

    // Instances made so far for setups whose machine each family claims.
    std::vector<size_t> made(const std::vector<MachineFamily>& families) const;

    // A lifecycle line told of an instance made for `path`: the machine of its
    // setup is kept, to tell which families proved themselves.
    void instanceMade(const std::string& path);
    // At the end of each step, with the host's documents as the step left them.
    void stepEnded(const StepFacts& facts, std::vector<hostsim::DocumentState> documents);

    // The first mismatch between `live` (instances alive per machine path)
    // and the setups, if any; `running`: whether the add-in runs.
    std::optional<std::string> mismatch(const std::map<std::string, int>& live, bool running,
                                        const std::vector<MachineFamily>& families) const;

private:
    struct Document {
        std::string uuid;
        bool faultyMachineFile = false;
        bool unwatched = false;  // its CAM product came while it was open, or its last walk was faulty
        std::map<int, bool> judged;  // setup -> its last change came in a clean step
        std::map<int, bool> deletedClean;  // deleted setup -> deleted in a clean step
    };
    std::string uuidOf(const std::string& document) const;
    // The instances `machine` calls for: one per family that describes it, -1
    // (not judged) when none does or one of them made no instance so far.
    int expectedFor(const std::optional<hostsim::MachineSpec>& machine,
                    const std::vector<MachineFamily>& families) const;

    const hostsim::Host& host_;
    std::vector<hostsim::MachineSpec> madeFor_;               // the machine of each instance's setup
    std::map<std::string, Document> documents_;               // open documents by name
    std::map<std::string, hostsim::DocumentState> snapshot_;  // as the last step left them
    std::set<std::string> closedUuids_;
};

}  // namespace ostrelsim
