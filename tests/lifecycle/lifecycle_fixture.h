// Shared pieces of the lifecycle tests: a machine family whose instances
// count the hooks they receive, and a fixture that builds the framework object
// against the simulated host.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/host_test.h"
#include "zova/core/exmi_impl.h"
#include "zova/machines/extensible_machine.h"

namespace lifecycle {

inline const char* const kAddinName = "Test Add-In";
inline const char* const kPrinterId = "TEST-PRINTER";

// What the test machines saw, by machine path. Main thread only.
struct Probe {
    std::map<std::string, int> heartBeats;
    std::map<std::string, int> beforeDestroy;
    std::map<std::string, int> activations;
    int destroyed = 0;
    // Machine paths whose hooks throw.
    std::vector<std::string> throwOnHeartBeat;
    std::vector<std::string> throwOnActivate;
    // Machine paths whose beforeDestroy throws a value that is no standard
    // exception, as an implementer's code may.
    std::vector<std::string> throwOnBeforeDestroy;
    // The factory throws a value that is no standard exception.
    bool factoryThrows = false;
    // Called with the machine path at each heartbeat hook, for hooks that
    // reach back into the framework.
    std::function<void(const std::string&)> duringHeartBeat;

    static Probe& instance() {
        static Probe probe;
        return probe;
    }
    void clear() { *this = Probe(); }
};

inline bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

class TestMachine : public ZOVA::IExtensibleMachine {
public:
    using IExtensibleMachine::IExtensibleMachine;
    ~TestMachine() override { ++Probe::instance().destroyed; }

    void onHeartBeat() override {
        ++Probe::instance().heartBeats[machinePath()];
        if (Probe::instance().duringHeartBeat) Probe::instance().duringHeartBeat(machinePath());
        if (contains(Probe::instance().throwOnHeartBeat, machinePath())) throw std::runtime_error("beat failed");
    }
    void onActivate() override {
        ++Probe::instance().activations[machinePath()];
        if (contains(Probe::instance().throwOnActivate, machinePath())) throw std::runtime_error("activation failed");
    }
    void beforeDestroy() override {
        ++Probe::instance().beforeDestroy[machinePath()];
        if (contains(Probe::instance().throwOnBeforeDestroy, machinePath())) throw 7;
        IExtensibleMachine::beforeDestroy();
    }
};

inline ZOVA::MachineDefinition testDefinition() {
    ZOVA::MachineDefinition definition;
    definition.name = "Test Printer";
    definition.machineIds = {kPrinterId};
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        if (Probe::instance().factoryThrows) throw 7;
        return new TestMachine(std::move(uuid), operationId, std::move(self));
    };
    return definition;
}

inline hostsim::MachineSpec printer() {
    hostsim::MachineSpec spec;
    spec.id = kPrinterId;
    spec.vendor = "Test Vendor";
    spec.model = "T1";
    spec.description = "Test printer";
    spec.technology = "PLX";
    return spec;
}

inline hostsim::MachineSpec mill() {
    hostsim::MachineSpec spec;
    spec.id = "MILL-3";
    spec.vendor = "Millers";
    spec.model = "M3";
    spec.description = "A mill";
    return spec;
}

class LifecycleTest : public testsupport::HostTest {
protected:
    LifecycleTest() { Probe::instance().clear(); }
    ~LifecycleTest() override {
        impl.reset();
        Probe::instance().clear();
    }

    // A framework object that has not been run.
    ZOVA::EXMIimpl& makeImpl() {
        impl = std::make_unique<ZOVA::EXMIimpl>(kAddinName, std::vector<ZOVA::MachineDefinition>{testDefinition()});
        return *impl;
    }

    std::string uuidOf(const std::string& document) const {
        return host.attribute(document, "ZOVA", "DocumentUUID").value_or("");
    }

    // How many handlers are attached to the events of one document's CAM product.
    size_t setupHandlerCount(const std::string& document) const {
        size_t total = 0;
        for (const auto& entry : host.handlerCounts())
            if (entry.first.rfind(document + ":", 0) == 0) total += entry.second;
        return total;
    }

    std::unique_ptr<ZOVA::EXMIimpl> impl;
};

// 32 lower-case hex digits with the version 4 layout.
inline bool isDocumentUUID(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return text[12] == '4' && std::string("89ab").find(text[16]) != std::string::npos;
}

}  // namespace lifecycle
