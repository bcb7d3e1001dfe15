/*
 * Tracks, one step at a time, what the add-in may know and what the toolbar must show. afterStep
 * rebuilds the open and active document names and updates the watched set. It rescans each watched
 * document's setups into entries keyed by document name and operation id, drops entries no longer
 * present, then stores the step's state. Only after that does it derive the expected send.
 * buttonShown then reads only the stored flags and send_, so it reflects the last afterStep call.
 */
#include "product_model.h"

#include <algorithm>

namespace productmodel {

namespace {

// An absent setup name gives ".3mf"; "a/b\c" becomes "a_b_c.3mf".
std::string exportFileName(const std::optional<std::string>& setupName) {
    std::string name = setupName.value_or("");
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return name + ".3mf";
}

}  // namespace

// Assigning a default-built model leaves reachable_ and settled_ true and nothing watched, entered
// or to be sent.
void ProductModel::reset() { *this = ProductModel(); }

void ProductModel::afterStep(const std::string& action, const std::vector<hostsim::DocumentState>& documents,
                             bool running, bool reachable) {
    std::optional<std::string> active;
    std::set<std::string> open;
    for (const auto& document : documents) {
        open.insert(document.name);
        if (document.active) active = document.name;
    }

    if (!running) {
        // Stopping ends every instance; nothing is watched until the next run.
        watched_.clear();
        entries_.clear();
    } else {
        // Closed documents take their instances with them.
        for (auto it = watched_.begin(); it != watched_.end();)
            it = open.count(*it) ? std::next(it) : watched_.erase(it);
        // True on the first step that finds the add-in running after it was not, so every CAM
        // document is watched then.
        const bool started = !running_;
        for (const auto& document : documents) {
            if (!document.hasCAM) continue;
            // Compared against the previous step's open_ and active_, which are overwritten only
            // further down; moving those assignments above this loop would stop new documents and
            // activations from being watched.
            const bool opened = !open_.count(document.name);
            const bool activated = document.active && active != active_;
            const bool camWorkspace = document.active && action == "workspace CAMEnvironment";
            if (started || opened || activated || camWorkspace) watched_.insert(document.name);
        }
    }

    // Every machine change of a watched document reaches the add-in as it
    // happens, so reading every setup after the step reads what it read.
    std::set<SetupKey> present;
    // Only watched documents are scanned and listed as present, so the pruning below also drops
    // the entries of closed or unwatched documents.
    for (const auto& document : documents) {
        if (!watched_.count(document.name)) continue;
        for (const auto& setup : document.setups) present.insert({document.name, setup.operationId});
        scan(document);
    }
    for (auto it = entries_.begin(); it != entries_.end();)
        it = present.count(it->first) ? std::next(it) : entries_.erase(it);

    // settled_ drops on any outage and returns only on a step where the add-in is stopped and the
    // host is reachable.
    if (!reachable) settled_ = false;
    if (!running && reachable) settled_ = true;
    running_ = running;
    reachable_ = reachable;
    active_ = active;
    open_ = open;

    // Recomputed from scratch each step: it stays empty unless the add-in runs and the active
    // document is watched.
    send_.reset();
    if (!running_ || !active_ || !watched_.count(*active_)) return;
    for (const auto& document : documents) {
        if (document.name != *active_) continue;
        for (const auto& setup : document.setups) {
            if (!setup.active) continue;
            const auto entry = entries_.find({document.name, setup.operationId});
            // When several setups are marked active, the last one with an instance decides.
            if (entry != entries_.end() && entry->second.instance)
                send_ = ExpectedSend{document.name, exportFileName(setup.name), document.bodies};
        }
    }
}

// A machine that does not parse leaves its entry untouched. A new entry is made only for a claimed
// machine. An existing entry keeps its instance while sameMachine holds; otherwise it takes the
// new machine and its claim, so it can stay remembered without an instance.
void ProductModel::scan(const hostsim::DocumentState& document) {
    for (const auto& setup : document.setups) {
        const auto identity = readIdentity(setup.machine);
        if (!identity) continue;
        const SetupKey key{document.name, setup.operationId};
        auto entry = entries_.find(key);
        if (entry == entries_.end()) {
            // Nothing is remembered of a setup whose machine is not claimed.
            if (claimedByQuelvar(*identity)) entries_[key] = Entry{*identity, true};
            continue;
        }
        if (sameMachine(entry->second.identity, *identity)) continue;
        entry->second = Entry{*identity, claimedByQuelvar(*identity)};
    }
}

std::optional<bool> ProductModel::buttonShown() const {
    // While stopped, send_ is always empty, so this yields false rather than nothing.
    if (running_ && !(reachable_ && settled_)) return std::nullopt;
    return send_.has_value();
}

}  // namespace productmodel
