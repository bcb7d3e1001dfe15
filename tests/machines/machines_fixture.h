// Shared pieces of the machine tests: a machine subclass that records every
// hook it receives, definitions that make it, and a fixture that reaches the
// simulated host's documents and setups through the host API as the framework
// does, and that checks after every test that no machine file was left behind.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "tests/support/host_test.h"
#include "zova/core/document_identity.h"
#include "zova/core/exmi_impl.h"
#include "zova/machines/extensible_machine.h"
#include "zova/machines/machine_definition.h"

namespace machinetest {

// Every hook call of every RecordingMachine, as "<family>:<hook>:<machine path>".
inline std::vector<std::string>& journal() {
    static std::vector<std::string> calls;
    return calls;
}

class RecordingMachine : public ZOVA::IExtensibleMachine {
public:
    using IExtensibleMachine::IExtensibleMachine;
    ~RecordingMachine() override { record("destroyed"); }

    void onActivate() override { record("onActivate"); }
    void onDeactivate() override { record("onDeactivate"); }
    void beforeDestroy() override { record("beforeDestroy"); }
    void onChange() override { record("onChange"); }
    void onHeartBeat() override { record("onHeartBeat"); }

private:
    void record(const std::string& hook) {
        journal().push_back(machineDefinition().name + ":" + hook + ":" + machinePath());
    }
};

inline ZOVA::MachineDefinition family(std::string name, std::vector<std::string> ids,
                                      std::vector<std::string> vendors, std::vector<std::string> technologies) {
    ZOVA::MachineDefinition definition;
    definition.name = std::move(name);
    definition.machineIds = std::move(ids);
    definition.vendors = std::move(vendors);
    definition.technologies = std::move(technologies);
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        return new RecordingMachine(std::move(uuid), operationId, std::move(self));
    };
    return definition;
}

inline const std::string kPrinterId = "893a0f43-8e63-4afd-ba1f-c6eb4326140d";

// The printer family as the add-in registers it.
inline ZOVA::MachineDefinition printerFamily() { return family("Printer", {kPrinterId}, {}, {"PLX"}); }

inline hostsim::MachineSpec machine(const std::string& id, const std::string& vendor,
                                    const std::optional<std::string>& technology) {
    hostsim::MachineSpec spec;
    spec.id = id;
    spec.vendor = vendor;
    spec.model = "Model " + id;
    spec.description = "Description of " + id;
    spec.technology = technology;
    return spec;
}

class MachinesTest : public testsupport::HostTest {
protected:
    MachinesTest() { journal().clear(); }

    void TearDown() override {
        EXPECT_EQ(machineFiles(), std::vector<std::string>()) << "a machine file was left behind";
    }

    // The .machine files anywhere under the sandbox's temporary folder.
    std::vector<std::string> machineFiles() const {
        std::vector<std::string> found;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(sandbox.temp(), error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".machine") found.push_back(it->path().string());
        }
        return found;
    }

    // A design document with a CAM product, a UUID of our choosing and
    // nothing else.
    void makeDocument(const std::string& name, const std::string& uuid, bool withCAM = true) {
        host.createDocument(name, hostsim::DocumentKind::Design, withCAM);
        if (!uuid.empty()) host.setAttribute(name, "ZOVA", "DocumentUUID", uuid);
    }

    // The document as the framework sees it.
    ZOVA::DocumentPtr document(const std::string& name) const {
        auto documents = velmora::core::Application::get()->documents();
        for (size_t i = 0; i < documents->count(); ++i) {
            auto each = documents->item(i);
            if (each->name() == name) return each.cast<velmora::ostrel::OstrelDocument>();
        }
        ADD_FAILURE() << "no document " << name;
        return ZOVA::DocumentPtr();
    }

    ZOVA::SetupPtr setup(const std::string& documentName, int operationId) const {
        auto cam = ZOVA::getCAMProduct(document(documentName));
        auto found = cam->setups()->itemByOperationId(operationId);
        EXPECT_TRUE(found) << "no setup #" << operationId << " in " << documentName;
        return found;
    }

    std::vector<std::string> takeJournal() {
        std::vector<std::string> calls;
        calls.swap(journal());
        return calls;
    }
};

// A framework object made directly (not run: no host handler is attached, so
// the tests call the registry operations themselves).
class RegistryTest : public MachinesTest {
protected:
    RegistryTest() { build({printerFamily()}); }
    ~RegistryTest() override { impl.reset(); }

    void build(std::vector<ZOVA::MachineDefinition> definitions) {
        impl.reset();
        impl = std::make_unique<ZOVA::EXMIimpl>("Test", std::move(definitions));
        log.mark();
    }

    std::vector<std::string> registryKeys() const {
        std::vector<std::string> keys;
        for (const auto& entry : impl->machineInstances) keys.push_back(entry.first);
        return keys;
    }

    // The family names of the instances stored under `machinePath`.
    std::vector<std::string> familiesAt(const std::string& machinePath) const {
        std::vector<std::string> names;
        const auto found = impl->machineInstances.find(machinePath);
        if (found == impl->machineInstances.end()) return names;
        for (const auto& instance : found->second.instances) names.push_back(instance->machineDefinition().name);
        return names;
    }

    std::unique_ptr<ZOVA::EXMIimpl> impl;
};

}  // namespace machinetest
