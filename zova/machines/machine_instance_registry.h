// The machine instance registry: machine path -> what is known about that
// setup's machine and the instances made for it.
//
// Readers get const access only; every change goes through a member below.
// That is what lets the registry hand the heartbeat all its instances as one
// flat list, rebuilt only after a change, instead of a walk over the map's
// nodes on every beat.
//
// Owned by EXMIimpl; main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zova/machines/machine_instance_entry.h"

namespace ZOVA {

class MachineInstanceRegistry {
public:
    using Entries = std::map<std::string, MachineInstanceEntry>;
    using const_iterator = Entries::const_iterator;

    // --- reading ---------------------------------------------------------
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    const_iterator find(const std::string& machinePath) const { return entries.find(machinePath); }
    size_t count(const std::string& machinePath) const { return entries.count(machinePath); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    // Throws std::out_of_range when nothing is stored under machinePath.
    const MachineInstanceEntry& at(const std::string& machinePath) const { return entries.at(machinePath); }
    // Null when nothing is stored under machinePath; valid until the next change.
    const MachineInstanceEntry* entryAt(const std::string& machinePath) const;

    // The machine paths that begin with `prefix` and hold an active instance,
    // in order: one pass over that stretch of the registry.
    std::vector<std::string> pathsWithActiveInstances(const std::string& prefix) const;
    // Every machine path that begins with `prefix`, in order.
    std::vector<std::string> pathsUnder(const std::string& prefix) const;

    // Every stored instance: by machine path, then in each entry's order.
    // Valid until the next change; a caller that runs hooks while walking it
    // must walk a copy.
    const std::vector<IExtensibleMachine*>& allInstances() const;

    // --- changing --------------------------------------------------------
    // Stores `entry` under machinePath unless something is stored there
    // already; says whether it did.
    bool add(const std::string& machinePath, MachineInstanceEntry entry);
    // Takes the entry out and hands it over; an empty entry when there was none.
    MachineInstanceEntry take(const std::string& machinePath);
    // Takes `instance` out of the entry at machinePath; false when it is not
    // (or no longer) there.
    bool removeInstance(const std::string& machinePath, const IExtensibleMachine* instance);
    // Appends to an existing entry; false when there is none.
    bool addInstance(const std::string& machinePath, std::shared_ptr<IExtensibleMachine> instance);
    // Records the machine the entry's setup has now; false when there is no entry.
    bool recordMachine(const std::string& machinePath, const std::string& machineId,
                       const std::string& vendor, const std::string& technology);
    // Marks the entry settled or not (see MachineInstanceEntry::settled);
    // false when there is no entry.
    bool settle(const std::string& machinePath, bool settled);
    // Drops every entry (their instances die with them unless held elsewhere).
    void clear();

private:
    Entries entries;
    // allInstances(), built on demand after a change.
    mutable std::vector<IExtensibleMachine*> flat;
    mutable bool flatCurrent = true;
};

}  // namespace ZOVA
