// The executable model of what a user of the Quelvar add-in sees: whether the
// Lumaret button is in the toolbar, and what a click on it sends. It follows
// the host's documents and setups as the host holds them after each step and
// remembers only what the add-in is entitled to remember: which documents it
// watches and the machine it last read for each setup. Main thread.
//
// The button rule: while the add-in runs and the host's application and user
// interface are reachable, the button is in CAMAdditiveActionPanel exactly
// while the active document's active setup has a printer the Quelvar family
// claims. "Claims" is judged on what the add-in can read (machine_claim.h),
// with the add-in's own rule that a setup keeps its instances while its
// machine shares the id, the vendor or the technology with the one it last
// read; a setup whose machine file does not parse keeps what it had.
//
// While the host cannot be reached the model demands nothing of the toolbar,
// and after such an outage nothing until the add-in is stopped: what reached
// the add-in meanwhile reached it in part, and no later event is bound to
// re-establish the button (the heartbeat may or may not). A stop must leave no
// button, outage or not.
//
// Setup events count on the setup's own document. A CAM product that the
// simulated host adds to an open document without the CAM workspace
// (`cam DOC`) is watched from that document's next activation, opening, or CAM
// workspace activation on; until then the add-in knows no setup of it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/control.h"
#include "machine_claim.h"

namespace productmodel {

// What a click on the button must send: the active document's bodies under
// its active setup's name.
struct ExpectedSend {
    std::string document;
    std::string fileName;  // "<setup name>.3mf", "/" and "\" made "_"
    std::vector<hostsim::BoxBody> bodies;
};

class ProductModel {
public:
    // A new session: the add-in is about to run in a host without documents.
    void reset();

    // After each step (and once after the add-in's first run): the host's
    // documents now, the step's action words ("" for the first run), whether
    // the add-in runs, and whether the host can be reached.
    void afterStep(const std::string& action, const std::vector<hostsim::DocumentState>& documents,
                   bool running, bool reachable);

    // Empty: the model demands nothing of the toolbar now (an outage of the
    // host, or one since the last stop). Otherwise whether the button must be
    // shown.
    std::optional<bool> buttonShown() const;
    // What a click sends while the button must be shown.
    std::optional<ExpectedSend> send() const { return send_; }

private:
    struct Entry {
        MachineIdentity identity;
        bool instance = false;
    };
    using SetupKey = std::pair<std::string, int>;  // document name, operation id

    void scan(const hostsim::DocumentState& document);

    bool running_ = false;
    bool reachable_ = true;
    bool settled_ = true;  // no outage since the last stop
    std::optional<std::string> active_;
    std::set<std::string> open_;
    std::set<std::string> watched_;
    std::map<SetupKey, Entry> entries_;
    std::optional<ExpectedSend> send_;
};

}  // namespace productmodel
