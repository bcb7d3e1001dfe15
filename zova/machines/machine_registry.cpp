// The four bulk operations on the machine instance registry of EXMIimpl.
//
// Walks over setups re-read the setup count before every step, since a hook
// may make the host add or remove setups. Walks over an entry's instances
// look the entry up again before every step and hold their own reference to
// the instance they call, so an instance never dies inside its own hook.

#include <charconv>
#include <cstddef>
#include <functional>
#include <stdexcept>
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

// The machine path of `setup` in the document whose UUID is `documentUUID`:
// what getMachinePath gives, without asking the host for the document's
// UUID again at every step of a walk over its setups.
std::string machinePathIn(const std::string& documentUUID, const SetupPtr& setup) {
    if (!setup) throw std::runtime_error("invalid setup or document");
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, setup->operationId()).ptr;
    std::string path;
    path.reserve(documentUUID.size() + 1 + static_cast<size_t>(end - digits));
    path += documentUUID;
    path += '/';
    path.append(digits, end);
    return path;
}

// Made once: a walk logs one line per setup.
const std::string kDeactivateSource = "EXMIimpl::deactivateExtensibleMachineInstances";
const std::string kDestroySource = "EXMIimpl::destroyExtensibleMachineInstances";

// The steps of deactivating or destroying one setup's instances; the callers
// log first, as every such call does before it looks at the setup.
void deactivateAt(std::map<std::string, MachineInstanceEntry>& registry, const std::string& machinePath) {
    forEachInstance(registry, machinePath, [](IExtensibleMachine& instance) { instance.deactivate(); });
}

void destroyAt(EXMIimpl& impl, const std::string& machinePath) {
    std::map<std::string, MachineInstanceEntry>& registry = impl.machineInstances;
    if (registry.find(machinePath) == registry.end()) return;
    forEachInstance(registry, machinePath, [](IExtensibleMachine& instance) { instance.beforeDestroy(); });
    // Take the entry out before its instances die, so that the registry is
    // already consistent while their destructors run.
    const auto found = registry.find(machinePath);
    if (found == registry.end()) return;
    const MachineInstanceEntry released = std::move(found->second);
    registry.erase(found);
    for (const auto& instance : released.instances) impl.keepUntilBeatEnds(instance);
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
    const std::string documentUUID = GetZOVAAttributeValue(document);
    forEachSetup(cam,
                 [&](const SetupPtr& setup) { handlePotentialNewMachine(document, setup, &documentUUID); });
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
        const std::string documentUUID = GetZOVAAttributeValue(document);
        forEachSetup(cam, [&](const SetupPtr& other) {
            if (other->operationId() == operationId) return;
            log("", kDeactivateSource);
            deactivateAt(machineInstances, machinePathIn(documentUUID, other));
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
    log("", kDeactivateSource);
    if (setup) {
        deactivateAt(machineInstances, getMachinePath(document, setup));
        return;
    }
    const CAMPtr cam = getCAMProduct(document);
    if (!cam) {
        log("Can not deactivate as there is no CAM product", kDeactivateSource);
        return;
    }
    const std::string documentUUID = GetZOVAAttributeValue(document);
    forEachSetup(cam, [&](const SetupPtr& each) {
        if (!each) return deactivateExtensibleMachineInstances(document, each);
        log("", kDeactivateSource);
        deactivateAt(machineInstances, machinePathIn(documentUUID, each));
    });
}

void EXMIimpl::destroyExtensibleMachineInstances(DocumentPtr document, SetupPtr setup) {
    log("", kDestroySource);
    if (!document) return;
    if (setup) {
        destroyAt(*this, getMachinePath(document, setup));
        return;
    }
    const CAMPtr cam = getCAMProduct(document);
    if (!cam) {
        log("Document \"" + document->name() + "\" has no CAM product", kDestroySource);
        return;
    }
    const std::string documentUUID = GetZOVAAttributeValue(document);
    forEachSetup(cam, [&](const SetupPtr& each) {
        if (!each) return destroyExtensibleMachineInstances(document, each);
        log("", kDestroySource);
        destroyAt(*this, machinePathIn(documentUUID, each));
    });
}

}  // namespace ZOVA
