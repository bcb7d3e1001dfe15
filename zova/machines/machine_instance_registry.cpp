/*
 * Keeps one entry per machine path in an ordered map, so every path that begins with the same
 * prefix (one document's setups) sits in one contiguous stretch. Changes that add or remove
 * entries or instances mark the cached flat instance list stale, and allInstances() rebuilds it on
 * the next read. recordMachine and settle edit only an entry's fields and leave the cache as it
 * is.
 */
#include "zova/machines/machine_instance_registry.h"

#include <algorithm>
#include <utility>

namespace ZOVA {

const MachineInstanceEntry* MachineInstanceRegistry::entryAt(const std::string& machinePath) const {
    const auto found = entries.find(machinePath);
    return found == entries.end() ? nullptr : &found->second;
}

std::vector<std::string> MachineInstanceRegistry::pathsWithActiveInstances(const std::string& prefix) const {
    std::vector<std::string> paths;
    // lower_bound finds the first key not less than the prefix, and every key that begins with it
    // follows in a row. With keys "a/1", "a/2" and "b/1" and the prefix "a/", the loop stops at
    // "b/1". An empty prefix matches every key.
    for (auto it = entries.lower_bound(prefix);
         it != entries.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const auto& instances = it->second.instances;
        if (std::any_of(instances.begin(), instances.end(),
                        [](const std::shared_ptr<IExtensibleMachine>& each) { return each->isActive(); }))
            paths.push_back(it->first);
    }
    return paths;
}

std::vector<std::string> MachineInstanceRegistry::pathsUnder(const std::string& prefix) const {
    std::vector<std::string> paths;
    for (auto it = entries.lower_bound(prefix);
         it != entries.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        paths.push_back(it->first);
    return paths;
}

const std::vector<IExtensibleMachine*>& MachineInstanceRegistry::allInstances() const {
    // The list is rebuilt only when a change has cleared flatCurrent. Otherwise the same vector is
    // returned, so a reference to it stays valid until the next change.
    if (!flatCurrent) {
        flat.clear();
        for (const auto& entry : entries)
            for (const auto& instance : entry.second.instances) flat.push_back(instance.get());
        flatCurrent = true;
    }
    return flat;
}

bool MachineInstanceRegistry::add(const std::string& machinePath, MachineInstanceEntry entry) {
    // emplace never overwrites: for a path that is already stored it returns false, and the cache
    // is left current.
    const bool added = entries.emplace(machinePath, std::move(entry)).second;
    if (added) flatCurrent = false;
    return added;
}

MachineInstanceEntry MachineInstanceRegistry::take(const std::string& machinePath) {
    const auto found = entries.find(machinePath);
    // A missing path yields a default entry: no instances, and settled is true.
    if (found == entries.end()) return {};
    // The entry is moved out before erase, which would otherwise destroy its instances here.
    MachineInstanceEntry taken = std::move(found->second);
    entries.erase(found);
    flatCurrent = false;
    return taken;
}

bool MachineInstanceRegistry::removeInstance(const std::string& machinePath,
                                             const IExtensibleMachine* instance) {
    const auto found = entries.find(machinePath);
    if (found == entries.end()) return false;
    auto& instances = found->second.instances;
    const auto position =
        std::find_if(instances.begin(), instances.end(),
                     [&](const std::shared_ptr<IExtensibleMachine>& each) { return each.get() == instance; });
    if (position == instances.end()) return false;
    instances.erase(position);
    flatCurrent = false;
    return true;
}

bool MachineInstanceRegistry::addInstance(const std::string& machinePath,
                                          std::shared_ptr<IExtensibleMachine> instance) {
    const auto found = entries.find(machinePath);
    if (found == entries.end()) return false;
    found->second.instances.push_back(std::move(instance));
    flatCurrent = false;
    return true;
}

bool MachineInstanceRegistry::recordMachine(const std::string& machinePath, const std::string& machineId,
                                            const std::string& vendor, const std::string& technology) {
    const auto found = entries.find(machinePath);
    if (found == entries.end()) return false;
    // The instance list is unchanged, so the flat cache stays current.
    found->second.machineId = machineId;
    found->second.vendor = vendor;
    found->second.technology = technology;
    return true;
}

bool MachineInstanceRegistry::settle(const std::string& machinePath, bool settled) {
    const auto found = entries.find(machinePath);
    if (found == entries.end()) return false;
    found->second.settled = settled;
    return true;
}

void MachineInstanceRegistry::clear() {
    // Moved out first: a dying instance may reach back into the registry.
    Entries dropped;
    dropped.swap(entries);
    // The cache is emptied before `dropped` dies at the closing brace, so a dying instance that
    // reads allInstances() gets an empty list rather than pointers to instances being destroyed.
    flat.clear();
    flatCurrent = true;
}

}  // namespace ZOVA
