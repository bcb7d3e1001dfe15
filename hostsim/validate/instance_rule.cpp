/*
 * Tracks, step by step, which setups of the open documents the rule may judge, and checks the live
 * instance counts against them. instanceMade keeps the machine of each setup an instance was made
 * for, so expectedFor can tell which families have proved themselves. stepEnded compares the
 * host's documents with the previous step's snapshot and marks each setup judged or not, depending
 * on whether the step was clean and whether the setup or its document changed. mismatch then reads
 * documents_, snapshot_ and closedUuids_ to find the first instance too many or missing, so
 * stepEnded must have run before it, since snapshot_.at is used for every recorded document.
 */
#include "hostsim/validate/instance_rule.h"

#include <algorithm>
#include <cstdlib>

namespace ostrelsim {
namespace {

const char* const kUuidGroup = "ZOVA";
const char* const kUuidName = "DocumentUUID";

bool sameMachine(const std::optional<hostsim::MachineSpec>& a, const std::optional<hostsim::MachineSpec>& b) {
    // Two absent machines are equal and one absent against one present are not; otherwise every
    // field, the fault flags included, must match, so a change in any of them counts as a machine
    // change in stepEnded.
    if (!a || !b) return !a && !b;
    return a->id == b->id && a->vendor == b->vendor && a->model == b->model &&
           a->description == b->description && a->technology == b->technology &&
           a->rawMachineFile == b->rawMachineFile && a->writeFails == b->writeFails;
}

bool faultyMachineFile(const hostsim::SetupState& setup) {
    return setup.machine && (setup.machine->writeFails || setup.machine->rawMachineFile);
}

const hostsim::SetupState* setupOf(const hostsim::DocumentState& document, int operationId) {
    for (const auto& setup : document.setups)
        if (setup.operationId == operationId) return &setup;
    return nullptr;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string setupName(const hostsim::DocumentState& document, const hostsim::SetupState& setup) {
    return "setup " + (setup.name ? quoted(*setup.name) : "#" + std::to_string(setup.operationId)) + " of " +
           quoted(document.name);
}

// "<uuid>/<operation id>" split; false when it is not of that form.
bool splitPath(const std::string& path, std::string& uuid, int& operationId) {
    // The split is at the last slash, so "abc/12" gives uuid "abc" and id 12, while "abc" or
    // "abc/" fails.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) return false;
    char* end = nullptr;
    const long id = std::strtol(path.c_str() + slash + 1, &end, 10);
    // Characters left after the number, as in "abc/12x", reject the path; an empty number also
    // leaves end on a non-terminator and fails.
    if (*end) return false;
    uuid = path.substr(0, slash);
    operationId = static_cast<int>(id);
    return true;
}

}  // namespace

std::vector<size_t> InstanceRule::made(const std::vector<MachineFamily>& families) const {
    // A machine claimed by two families adds to both counts; the result lines up with families by
    // index.
    std::vector<size_t> counts(families.size(), 0);
    for (const auto& machine : madeFor_)
        for (size_t i = 0; i < families.size(); ++i)
            if (families[i].claims(machine)) ++counts[i];
    return counts;
}

std::string InstanceRule::uuidOf(const std::string& document) const {
    // A document without the attribute gets an empty uuid, which the rest of the rule treats as
    // having no identity.
    return host_.attribute(document, kUuidGroup, kUuidName).value_or("");
}

void InstanceRule::instanceMade(const std::string& path) {
    std::string uuid;
    int operationId = 0;
    // A path without an id or with an empty uuid is dropped unrecorded.
    if (!splitPath(path, uuid, operationId) || uuid.empty()) return;
    for (const auto& document : host_.documents()) {
        if (uuidOf(document.name) != uuid) continue;
        const hostsim::SetupState* setup = setupOf(document, operationId);
        if (setup && setup->machine) madeFor_.push_back(*setup->machine);
        // Only the first document carrying the uuid is looked at; when it has no such setup or the
        // setup has no machine, nothing is kept.
        return;
    }
}

int InstanceRule::expectedFor(const std::optional<hostsim::MachineSpec>& machine,
                              const std::vector<MachineFamily>& families) const {
    if (!machine) return 0;
    // Judged only when every family that describes it proved that the module
    // claims its machines.
    int claimed = 0;
    // Example: a machine claimed by families A and B expects 2 when both have made an instance,
    // but -1 if B never made one; a machine no family claims also gives -1.
    for (const auto& family : families) {
        if (!family.claims(*machine)) continue;
        if (std::none_of(madeFor_.begin(), madeFor_.end(),
                         [&](const hostsim::MachineSpec& made) { return family.claims(made); }))
            return -1;
        ++claimed;
    }
    return claimed > 0 ? claimed : -1;
}

void InstanceRule::stepEnded(const StepFacts& facts, std::vector<hostsim::DocumentState> documents) {
    // A step is clean when no fault was in force and the add-in did not both start and fail in it.
    const bool clean = !facts.faulty && !(facts.ran && facts.runFailed);
    std::map<std::string, hostsim::DocumentState> now;
    for (auto& document : documents) {
        std::string name = document.name;
        now.emplace(std::move(name), std::move(document));
    }

    // Documents the host no longer lists are closed; their uuid is remembered so an instance still
    // alive for it is reported as belonging to a closed document.
    for (auto it = documents_.begin(); it != documents_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        if (!it->second.uuid.empty()) closedUuids_.insert(it->second.uuid);
        it = documents_.erase(it);
    }
    for (const auto& pair : now) {
        const hostsim::DocumentState& document = pair.second;
        const auto before = snapshot_.find(document.name);
        // A document missing from the last snapshot or from documents_ is new; isNew guards every
        // use of before->second below.
        const bool isNew = before == snapshot_.end() || !documents_.count(document.name);
        Document& record = documents_[document.name];
        record.uuid = uuidOf(document.name);
        // Recomputed from the current setups on each step, so it clears once the faulty machine
        // file is gone.
        record.faultyMachineFile = false;
        // Activation and opening walk every setup of the document.
        const bool walked = isNew || facts.ran || (document.active && !before->second.active);
        // A CAM product that came to an open document is met when the user
        // next enters the document (or its CAM workspace), and a walk in a
        // faulty step may not have found it (the host's answer to "which CAM
        // product" failed): until a clean walk, its setups are not judged.
        if (walked)
            record.unwatched = !clean;
        else if (document.hasCAM && !before->second.hasCAM)
            record.unwatched = true;
        // A faulty step may have reached the active document's setups.
        const bool reached = !clean && (document.active || (!isNew && before->second.active));
        for (const auto& setup : document.setups) {
            record.faultyMachineFile = record.faultyMachineFile || faultyMachineFile(setup);
            const hostsim::SetupState* old = isNew ? nullptr : setupOf(before->second, setup.operationId);
            const bool changed = !old || old->name != setup.name || !sameMachine(old->machine, setup.machine);
            const bool toggled = old && old->active != setup.active;
            // A walked or changed setup takes a fresh verdict; otherwise a document-wide event, a
            // faulty step reaching the active document or a faulty toggle clears it, and anything
            // else keeps the previous verdict.
            if (walked || changed)
                record.judged[setup.operationId] = clean && !record.unwatched;
            else if (facts.raised || reached || (toggled && !clean))
                record.judged[setup.operationId] = false;
        }
        // Setups gone since the last step remember whether their deletion was clean and stop being
        // judged.
        if (!isNew)
            for (const auto& setup : before->second.setups)
                if (!setupOf(document, setup.operationId)) {
                    record.deletedClean[setup.operationId] = clean;
                    record.judged.erase(setup.operationId);
                }
    }
    // After this, snapshot_ and documents_ hold the same names, which mismatch relies on.
    snapshot_ = std::move(now);
}

std::optional<std::string> InstanceRule::mismatch(const std::map<std::string, int>& live, bool running,
                                                  const std::vector<MachineFamily>& families) const {
    // While stopped, any positive count is a mismatch, whatever the documents hold.
    if (!running) {
        for (const auto& pair : live)
            if (pair.second > 0)
                return "instance " + quoted(pair.first) + " alive while the add-in is stopped";
        return std::nullopt;
    }
    // A uuid carried by two open documents makes their instances ambiguous, so those documents are
    // skipped in both passes below.
    std::map<std::string, int> owners;  // uuid -> open documents carrying it
    for (const auto& pair : documents_)
        if (!pair.second.uuid.empty()) ++owners[pair.second.uuid];
    auto documentWith = [&](const std::string& uuid) -> const std::pair<const std::string, Document>* {
        for (const auto& pair : documents_)
            if (pair.second.uuid == uuid) return &pair;
        return nullptr;
    };

    // First pass: every live instance must map to an open document's setup and, when judged, match
    // its expected count.
    for (const auto& pair : live) {
        if (pair.second <= 0) continue;
        std::string uuid;
        int operationId = 0;
        const std::string path = quoted(pair.first);
        if (!splitPath(pair.first, uuid, operationId) || uuid.empty())
            return "instance " + path + " belongs to no document identity";
        const auto* owner = documentWith(uuid);
        if (!owner) {
            if (closedUuids_.count(uuid)) return "instance " + path + " of a closed document";
            return "instance " + path + " belongs to no open document";
        }
        const Document& record = owner->second;
        if (record.faultyMachineFile || owners[uuid] > 1) continue;
        const hostsim::DocumentState& document = snapshot_.at(owner->first);
        const hostsim::SetupState* setup = setupOf(document, operationId);
        if (!setup) {
            // A setup never seen is reported, one deleted in a clean step is reported, and one
            // deleted in a faulty step is tolerated.
            const auto deleted = record.deletedClean.find(operationId);
            if (deleted == record.deletedClean.end())
                return "instance " + path + " names no setup of " + quoted(document.name);
            if (deleted->second)
                return "instance " + path + " of a deleted setup of " + quoted(document.name);
            continue;
        }
        const auto judged = record.judged.find(operationId);
        if (judged == record.judged.end() || !judged->second) continue;
        const int expected = expectedFor(setup->machine, families);
        // A negative expectation means the setup's families have not all proved themselves, so its
        // count is not checked.
        if (expected >= 0 && pair.second != expected)
            return setupName(document, *setup) + ": " + std::to_string(pair.second) + " instance(s) alive, " +
                   std::to_string(expected) + " expected";
    }

    // Second pass: each judged setup that expects at least one instance must have a live
    // "<uuid>/<operation id>" entry, a missing entry counting as zero.
    for (const auto& pair : documents_) {
        const Document& record = pair.second;
        if (record.uuid.empty() || record.faultyMachineFile || owners[record.uuid] > 1) continue;
        const hostsim::DocumentState& document = snapshot_.at(pair.first);
        for (const auto& setup : document.setups) {
            const auto judged = record.judged.find(setup.operationId);
            if (judged == record.judged.end() || !judged->second) continue;
            const int expected = expectedFor(setup.machine, families);
            if (expected <= 0) continue;
            const auto found = live.find(record.uuid + "/" + std::to_string(setup.operationId));
            if (found == live.end() || found->second == 0)
                return setupName(document, setup) + ": no instance alive, " + std::to_string(expected) +
                       " expected";
        }
    }
    return std::nullopt;
}

}  // namespace ostrelsim
