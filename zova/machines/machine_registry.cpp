// The four bulk operations on the machine instance registry of EXMIimpl.
//
// Walks over setups re-read the setup count before every step, since a hook
// may make the host add or remove setups. Walks over an entry's instances
// look the entry up again before every step and hold their own reference to
// the instance they call, so an instance never dies inside its own hook.

#include <cstddef>
#include <functional>
#include <string>

#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace {

using velmora::core::Ptr;

// Calls `each` for every setup of `cam`, in index order.
void forEachSetup(const CAMPtr& cam, const std::function<void(const SetupPtr&)>& each) {
    for (size_t i = 0;; ++i) {
        Ptr<velmora::cam::Setups> setups = cam->setups();
        if (i >= setups->count()) break;
        each(setups->item(i));
    }
}

// Calls `each` for every instance stored under `machinePath`, in entry order.
void forEachInstance(std::map<std::string, MachineInstanceEntry>& registry, const std::string& machinePath,
                     const std::function<void(IExtensibleMachine&)>& each) {
    for (size_t k = 0;; ++k) {
        const auto found = registry.find(machinePath);
        if (found == registry.end() || k >= found->second.instances.size()) break;
        const std::shared_ptr<IExtensibleMachine> instance = found->second.instances[k];
        each(*instance);
    }
}

}  // namespace

void EXMIimpl::ensureExtensibleMachineInstances(DocumentPtr document) {
    static const char* const source = "EXMIimpl::ensureExtensibleMachineInstances";
    if (!document) return;
    const CAMPtr cam = getCAMProduct(document);
    if (!cam) {
        log("Document \"" + document->name() + "\" has no CAM product", source);
        return;
    }
    log("Document \"" + document->name() + "\" has " + std::to_string(cam->setups()->count()) + " setups..",
        source);
    forEachSetup(cam, [&](const SetupPtr& setup) { handlePotentialNewMachine(document, setup); });
}

void EXMIimpl::activateExtensibleMachineInstances(DocumentPtr document, SetupPtr setup) {
    static const char* const source = "EXMIimpl::activateExtensibleMachineInstances";
    log("", source);
    const CAMPtr cam = getCAMProduct(document);
    if (!cam) {
        log("Document \"" + document->name() + "\" has no CAM product", source);
        return;
    }

    SetupPtr chosen = setup;
    if (setup) {
        // Only one setup's instances are active at a time within a document.
        const int operationId = setup->operationId();
        forEachSetup(cam, [&](const SetupPtr& other) {
            if (other->operationId() != operationId) deactivateExtensibleMachineInstances(document, other);
        });
    } else {
        forEachSetup(cam, [&](const SetupPtr& candidate) {
            if (!chosen && candidate->isActive()) chosen = candidate;
        });
        if (!chosen) return;
    }

    forEachInstance(machineInstances, getMachinePath(document, chosen),
                    [](IExtensibleMachine& instance) { instance.activate(); });
}

void EXMIimpl::deactivateExtensibleMachineInstances(DocumentPtr document, SetupPtr setup) {
    static const char* const source = "EXMIimpl::deactivateExtensibleMachineInstances";
    log("", source);
    if (setup) {
        forEachInstance(machineInstances, getMachinePath(document, setup),
                        [](IExtensibleMachine& instance) { instance.deactivate(); });
        return;
    }
    const CAMPtr cam = getCAMProduct(document);
    if (!cam) {
        log("Can not deactivate as there is no CAM product", source);
        return;
    }
    forEachSetup(cam, [&](const SetupPtr& each) { deactivateExtensibleMachineInstances(document, each); });
}

void EXMIimpl::destroyExtensibleMachineInstances(DocumentPtr document, SetupPtr setup) {
    static const char* const source = "EXMIimpl::destroyExtensibleMachineInstances";
    log("", source);
    if (!document) return;
    if (setup) {
        const std::string machinePath = getMachinePath(document, setup);
        if (machineInstances.find(machinePath) == machineInstances.end()) return;
        forEachInstance(machineInstances, machinePath,
                        [](IExtensibleMachine& instance) { instance.beforeDestroy(); });
        // Take the entry out before its instances die, so that the registry is
        // already consistent while their destructors run.
        const auto found = machineInstances.find(machinePath);
        if (found == machineInstances.end()) return;
        const MachineInstanceEntry released = std::move(found->second);
        machineInstances.erase(found);
        return;
    }
    const CAMPtr cam = getCAMProduct(document);
    if (!cam) {
        log("Document \"" + document->name() + "\" has no CAM product", source);
        return;
    }
    forEachSetup(cam, [&](const SetupPtr& each) { destroyExtensibleMachineInstances(document, each); });
}

}  // namespace ZOVA
