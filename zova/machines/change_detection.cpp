// Deciding, for one setup, whether its machine calls for machine instances and
// whether the instances already made for it still fit.

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "zova/core/exmi_impl.h"
#include "zova/machines/machine_instance_entry.h"
#include "zova/machines/machine_technology.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace {

using MachinePtr = velmora::core::Ptr<velmora::cam::Machine>;

// What the log says about a machine; each value is read afresh from the host.
std::string describe(const MachinePtr& machine) {
    const std::string vendor = machine->vendor();
    const std::string model = machine->model();
    const std::string description = machine->description();
    const std::string id = machine->id();
    return "vendor = \"" + vendor + "\"; model = \"" + model + "\"; description = \"" + description +
           "\"; id = \"" + id + "\"";
}

std::string setupLine(const SetupPtr& setup, int operationId, const std::string& machineDescription) {
    return "Setup \"" + setup->name() + "\"; operationId = " + std::to_string(operationId) +
           "; Machine: " + machineDescription;
}

// The factory's object belongs to a shared pointer before anything else can
// throw, so an exception further on never leaks it. A definition without a
// factory, or a factory that makes nothing, is a mistake of the machine's
// implementer: it is logged by name and yields no instance, so nothing null
// ever reaches the registry and the other families still get theirs.
std::shared_ptr<IExtensibleMachine> makeInstance(const MachineDefinition& definition,
                                                 const std::string& documentUUID, int operationId) {
    static const char* const source = "EXMIimpl::handlePotentialNewMachine";
    log("Creating new ExtensibleMachine-Instance", source);
    if (!definition.factory) {
        log("Failed to create ExtensibleMachine-Instance: machine definition \"" + definition.name +
                "\" has no factory",
            source);
        return nullptr;
    }
    std::shared_ptr<IExtensibleMachine> instance(definition.factory(documentUUID, operationId, definition));
    if (!instance) {
        log("Failed to create ExtensibleMachine-Instance: the factory of machine definition \"" +
                definition.name + "\" returned no instance",
            source);
    }
    return instance;
}

}  // namespace

void EXMIimpl::handlePotentialNewMachine(DocumentPtr document, SetupPtr setup, const std::string* knownUUID) {
    static const char* const source = "EXMIimpl::handlePotentialNewMachine";
    log("", source);

    const MachinePtr machine = setup->machine();
    const int operationId = setup->operationId();
    std::string machineId;
    std::string vendor;
    std::string technology;
    std::string machineDescription;
    if (machine) {
        machineId = machine->id();
        vendor = machine->vendor();
        technology = readMachineTechnology(machine);
        machineDescription = describe(machine) + "; Technology = \"" + technology + "\"";
    }
    log(setupLine(setup, operationId, machineDescription), source);

    // getMachinePath's rule, with the UUID the caller may have read already.
    if (!document) throw std::runtime_error("invalid setup or document");
    const std::string documentUUID = knownUUID ? *knownUUID : GetZOVAAttributeValue(document);
    if (documentUUID.empty()) {
        // Its UUID could not be stored or read back: under "" its setups would
        // share machine paths with those of every other such document.
        log("Failed to track the machine of setup \"" + setup->name() + "\": its document has no ZOVA-UUID",
            source);
        return;
    }
    const std::string machinePath = documentUUID + "/" + std::to_string(operationId);
    const MachineInstanceEntry* const found = machineInstances.entryAt(machinePath);

    if (!found) {
        log("we don't have instances for this machinePath: " + machinePath, source);
        // Built aside and stored only when complete: if a factory throws, the
        // instances made so far die with it and the registry is untouched.
        MachineInstanceEntry entry{machineId, vendor, technology, {}};
        for (const MachineDefinition& definition : definitions)
            if (definition.supports(machineId, vendor, technology))
                if (auto instance = makeInstance(definition, documentUUID, operationId))
                    entry.instances.push_back(std::move(instance));
        if (entry.instances.empty()) return;
        machineInstances.add(machinePath, std::move(entry));
        if (setup->isActive()) activateExtensibleMachineInstances(document, setup);
        return;
    }

    log("We already have/have had instances for machinePath = \"" + machinePath + "\"", source);
    // One identifier in common means the same machine; one that is unknown on
    // both sides (empty, or a machine file that names no technology) proves
    // nothing: a setup whose machine is gone, or whose printer was known by
    // one identifier alone, would keep or lack its instances for good.
    const auto same = [](const std::string& was, const std::string& now) { return !now.empty() && was == now; };
    const bool sameTechnology = technology != kNoAdditiveTechnology && same(found->technology, technology);
    if (found->settled && (same(found->machineId, machineId) || same(found->vendor, vendor) || sameTechnology)) {
        log("setup passed is still a machine with id: " + machineId + ", vendor \"" + vendor +
                "\" and technology \"" + technology + "\"",
            source);
        return;
    }

    log("setup has a new machine with different machineId or technology", source);
    log("New machineid: " + machineId + ", vendor = \"" + vendor + "\" and technology = \"" + technology + "\"",
        source);

    // Drop the instances whose own definition does not claim the new machine.
    // The entry is looked up again at every step: a hook may change the
    // registry.
    for (size_t k = 0;;) {
        const MachineInstanceEntry* current = machineInstances.entryAt(machinePath);
        if (!current || k >= current->instances.size()) break;
        const std::shared_ptr<IExtensibleMachine> instance = current->instances[k];
        if (instance->machineDefinition().supports(machineId, vendor, technology)) {
            ++k;
            continue;
        }
        instance->beforeDestroy();
        if (machineInstances.removeInstance(machinePath, instance.get())) keepUntilBeatEnds(instance);
    }

    if (!machineInstances.recordMachine(machinePath, machineId, vendor, technology)) return;
    // Until the instances the new machine calls for exist, the entry is not
    // settled: a factory that throws (the user interface out of reach, say)
    // leaves it so, and the next event or scan of the setup takes the change
    // up again and makes what is missing, instead of finding the machine on
    // record and taking the setup for served.
    machineInstances.settle(machinePath, false);

    // A family whose instance was kept already serves this setup; a second
    // instance of it would show its command twice and get every hook twice.
    std::set<std::string> kept;
    for (const auto& instance : machineInstances.at(machinePath).instances)
        kept.insert(instance->machineDefinition().name);
    for (const MachineDefinition& definition : definitions) {
        if (!definition.supports(machineId, vendor, technology) || kept.count(definition.name) != 0) continue;
        auto instance = makeInstance(definition, documentUUID, operationId);
        // A factory that took the setup's entry away leaves nowhere to store.
        if (instance && !machineInstances.addInstance(machinePath, std::move(instance))) return;
    }
    machineInstances.settle(machinePath, true);

    const MachineInstanceEntry* const stored = machineInstances.entryAt(machinePath);
    if (stored && !stored->instances.empty() && setup->isActive() && document->isActive())
        activateExtensibleMachineInstances(document, setup);
}

void EXMIimpl::handleChangeEvent(DocumentPtr document, SetupPtr setup) {
    log("", "EXMIimpl::handleChangeEvent");

    const MachinePtr machine = setup->machine();
    const int operationId = setup->operationId();
    std::string machineId;
    std::string machineDescription;
    if (machine) {
        machineId = machine->id();
        machineDescription = describe(machine);
    }
    log(setupLine(setup, operationId, machineDescription), "EXMIimpl::HandleChangeEvent");

    const MachineInstanceEntry* const found = machineInstances.entryAt(getMachinePath(document, setup));
    if (!found || found->machineId != machineId) return;
    // A copy: a hook may change the registry without pulling the walk's
    // ground away.
    const MachineInstanceEntry entry = *found;
    for (const auto& instance : entry.instances) instance->onChange();
}

}  // namespace ZOVA
