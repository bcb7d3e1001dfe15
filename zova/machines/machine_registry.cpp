// The four bulk operations on the machine instance registry of EXMIimpl.
//
// These walks run on the host's UI thread for every setup of a document, so
// each step asks the host and the registry only what it must. Only a machine
// instance's hook can change the host's setups or the registry under a walk:
// after a step that called one, the walk asks the host for its setups again
// (re-reading their count) and looks the entry up again; a step that called
// none goes on with what it has. An instance being called is held by the walk,
// so it never dies inside its own hook.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace {

using velmora::core::Ptr;

// Calls `step` for every setup of `cam`, in index order. `step` says whether
// it called a machine instance's hook.
template <class Step>
void forEachSetup(const CAMPtr& cam, Step step) {
    Ptr<velmora::cam::Setups> setups = cam->setups();
    for (size_t i = 0; setups && i < setups->count(); ++i)
        if (step(setups->item(i))) setups = cam->setups();
}

// Calls `step` for every setup the host gives for `cam`, in index order, as
// forEachSetup does, for the walks that must reach every instance of a
// document whatever the host answers: a setup collection or a setup that the
// host fails to give is logged under `source` as a failure and passed over
// (the walk's caller then finds the instances the walk could not reach in
// the registry).
template <class Step>
void forEveryGivenSetup(const CAMPtr& cam, const DocumentPtr& document, const std::string& source,
                        Step step) {
    Ptr<velmora::cam::Setups> setups = cam->setups();
    for (size_t i = 0;; ++i) {
        if (!setups) {
            log("Failed to get the setups of document \"" + document->name() + "\"", source);
            return;
        }
        if (i >= setups->count()) return;
        const SetupPtr setup = setups->item(i);
        if (!setup) {
            log("Failed to get setup " + std::to_string(i) + " of document \"" + document->name() + "\"",
                source);
            continue;
        }
        if (step(setup)) setups = cam->setups();
    }
}

// Calls `call` for every instance stored under `machinePath` that `wanted`
// picks, in entry order; every call may run a hook. Says whether it made any.
template <class Wanted, class Call>
bool forEachInstance(const MachineInstanceRegistry& registry, const std::string& machinePath, Wanted wanted,
                     Call call) {
    bool called = false;
    const MachineInstanceEntry* entry = registry.entryAt(machinePath);
    for (size_t k = 0; entry && k < entry->instances.size(); ++k) {
        if (!wanted(*entry->instances[k])) continue;
        const std::shared_ptr<IExtensibleMachine> instance = entry->instances[k];
        call(*instance);
        called = true;
        entry = registry.entryAt(machinePath);
    }
    return called;
}

bool everyInstance(const IExtensibleMachine&) { return true; }

// The machine paths of one document's setups, composed in one buffer: what
// getMachinePath gives, without asking the host for the document's UUID again
// at every step of a walk over its setups.
class MachinePaths {
public:
    explicit MachinePaths(const std::string& documentUUID) : path(documentUUID + "/"), documentPrefix(path) {}

    // What every machine path of the document begins with.
    const std::string& ofDocument() const { return documentPrefix; }

    const std::string& of(const SetupPtr& setup) {
        // GCOVR_EXCL_BR_START: defensive: every walk passes a setup it has already read from
        if (!setup) throw std::runtime_error("invalid setup or document");
        // GCOVR_EXCL_BR_STOP
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, setup->operationId()).ptr;
        path.resize(documentPrefix.size());
        path.append(digits, end);
        return path;
    }

private:
    std::string path;
    const std::string documentPrefix;
};

// Made once: a walk logs one line per setup.
const std::string kDeactivateSource = "EXMIimpl::deactivateExtensibleMachineInstances";
const std::string kDestroySource = "EXMIimpl::destroyExtensibleMachineInstances";

// The steps of deactivating or destroying one setup's instances; the callers
// log first, as every such call does before it looks at the setup.
// Each says whether it called a hook. An inactive instance is passed over:
// deactivating it would do nothing.
bool deactivateAt(const MachineInstanceRegistry& registry, const std::string& machinePath) {
    return forEachInstance(
        registry, machinePath, [](const IExtensibleMachine& instance) { return instance.isActive(); },
        [](IExtensibleMachine& instance) { instance.deactivate(); });
}

// Deactivating every setup of a document (but one) one by one: only a setup
// with an active instance has anything to deactivate, so only those are looked
// up in the registry. Which they are is read once, and again after every
// hook, the only thing that can activate another instance meanwhile.
class DocumentDeactivation {
public:
    DocumentDeactivation(const MachineInstanceRegistry& instances, const std::string& prefix)
        : registry(instances), documentPrefix(prefix), active(instances.pathsWithActiveInstances(prefix)) {}

    // Says whether it called a hook.
    bool deactivate(const std::string& machinePath) {
        if (std::find(active.begin(), active.end(), machinePath) == active.end()) return false;
        if (!deactivateAt(registry, machinePath)) return false;
        hooksRan();
        return true;
    }

    void hooksRan() { active = registry.pathsWithActiveInstances(documentPrefix); }

    // Deactivates the instances still active after a walk over the document's
    // setups: those of setups the host failed to give. Each logs its line as
    // the walk's steps do.
    void deactivateTheRest() {
        const std::vector<std::string> rest = active;
        for (const std::string& machinePath : rest) {
            log("", kDeactivateSource);
            deactivate(machinePath);
        }
    }

private:
    const MachineInstanceRegistry& registry;
    const std::string& documentPrefix;
    std::vector<std::string> active;
};

bool destroyAt(EXMIimpl& impl, const std::string& machinePath) {
    MachineInstanceRegistry& registry = impl.machineInstances;
    if (!registry.entryAt(machinePath)) return false;
    forEachInstance(registry, machinePath, everyInstance,
                    [](IExtensibleMachine& instance) { instance.beforeDestroy(); });
    // Take the entry out before its instances die, so that the registry is
    // already consistent while their destructors run.
    const MachineInstanceEntry released = registry.take(machinePath);
    for (const auto& instance : released.instances) impl.keepUntilBeatEnds(instance);
    // beforeDestroy ran, and the destructors may run as `released` goes: both
    // are the implementer's code.
    return true;
}

// Destroys what is still stored under the document's prefix after a walk
// over its setups: the instances of setups the host failed to give, or that
// went without their destroying event. Each logs its line as the walk's
// steps do.
void destroyTheRest(EXMIimpl& impl, const std::string& documentPrefix) {
    for (const std::string& machinePath : impl.machineInstances.pathsUnder(documentPrefix)) {
        log("", kDestroySource);
        destroyAt(impl, machinePath);
    }
}

// A document without a UUID has no machine paths of its own: its prefix
// would be that of every such document.
bool hasOwnPrefix(const std::string& documentUUID) { return !documentUUID.empty(); }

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
    if (!hasOwnPrefix(documentUUID)) {
        log("Failed to track the machines of document \"" + document->name() + "\": it has no ZOVA-UUID",
            source);
        return;
    }
    // One setup whose machine cannot be read (a machine file that is not
    // well-formed, a factory that throws) must not keep the document's other
    // setups from their instances: the walk goes on, and the first failure is
    // reported once it is done.
    std::exception_ptr firstFailure;
    forEachSetup(cam, [&](const SetupPtr& setup) {
        try {
            handlePotentialNewMachine(document, setup, &documentUUID);
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
        // A factory or an activation may have run.
        return true;
    });
    if (firstFailure) std::rethrow_exception(firstFailure);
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
        MachinePaths paths(GetZOVAAttributeValue(document));
        DocumentDeactivation deactivation(machineInstances, paths.ofDocument());
        forEachSetup(cam, [&](const SetupPtr& other) {
            if (other->operationId() == operationId) return false;
            log("", kDeactivateSource);
            return deactivation.deactivate(paths.of(other));
        });
    } else {
        forEachSetup(cam, [&](const SetupPtr& candidate) {
            if (!chosen && candidate->isActive()) chosen = candidate;
            return false;
        });
        if (!chosen) return;
    }

    const std::string machinePath = getMachinePath(document, chosen);
    // Only the active document's setups have active instances: a setup made
    // active in a document in the background is taken up when that document
    // is activated.
    if (!document->isActive()) return;
    forEachInstance(machineInstances, machinePath, everyInstance,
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
        // A design document whose CAM product the host fails to give may
        // still have active instances.
        if (!document) return;
        const std::string documentUUID = GetZOVAAttributeValue(document);
        if (!hasOwnPrefix(documentUUID)) return;
        MachinePaths paths(documentUUID);
        DocumentDeactivation(machineInstances, paths.ofDocument()).deactivateTheRest();
        return;
    }
    const std::string documentUUID = GetZOVAAttributeValue(document);
    MachinePaths paths(documentUUID);
    DocumentDeactivation deactivation(machineInstances, paths.ofDocument());
    forEveryGivenSetup(cam, document, kDeactivateSource, [&](const SetupPtr& each) {
        log("", kDeactivateSource);
        return deactivation.deactivate(paths.of(each));
    });
    if (hasOwnPrefix(documentUUID)) deactivation.deactivateTheRest();
}

void EXMIimpl::destroyDocumentInstances(const std::string& documentUUID) {
    if (hasOwnPrefix(documentUUID)) destroyTheRest(*this, MachinePaths(documentUUID).ofDocument());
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
        // A design document whose CAM product the host fails to give may
        // still have instances, and they go with it.
        const std::string documentUUID = GetZOVAAttributeValue(document);
        if (hasOwnPrefix(documentUUID)) destroyTheRest(*this, MachinePaths(documentUUID).ofDocument());
        return;
    }
    const std::string documentUUID = GetZOVAAttributeValue(document);
    MachinePaths paths(documentUUID);
    forEveryGivenSetup(cam, document, kDestroySource, [&](const SetupPtr& each) {
        log("", kDestroySource);
        return destroyAt(*this, paths.of(each));
    });
    if (hasOwnPrefix(documentUUID)) destroyTheRest(*this, paths.ofDocument());
}

}  // namespace ZOVA
