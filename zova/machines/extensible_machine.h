// Base class of every machine instance: one per CAM setup whose machine a
// MachineDefinition supports. The framework's registry owns instances through
// shared pointers and calls their hooks on the host's main thread.
//
// Calls seen by a subclass: the constructor; onActivate and onDeactivate
// strictly alternating (starting with onActivate); onChange and onHeartBeat at
// any time; beforeDestroy when the framework drops the instance (possibly while
// active); the destructor.
#pragma once

#include <string>

#include "host/host.h"
#include "zova/export.h"
#include "zova/machines/machine_definition.h"

namespace ZOVA {

class ZOVA_API IExtensibleMachine {
public:
    IExtensibleMachine(std::string documentUUID, int operationId, MachineDefinition definition);
    IExtensibleMachine(const IExtensibleMachine&) = default;
    IExtensibleMachine& operator=(const IExtensibleMachine&) = default;
    virtual ~IExtensibleMachine();

    // Not called by the framework; available to subclasses that want a
    // creation hook of their own.
    virtual void onCreate();
    // Called once per real transition to active / inactive.
    virtual void onActivate();
    virtual void onDeactivate();
    virtual void beforeDestroy();
    // The setup changed but kept its machine.
    virtual void onChange();
    // About once per second; the default does nothing.
    virtual void onHeartBeat();

    MachineDefinition& machineDefinition();
    // documentUUID + "/" + operationId.
    std::string machinePath() const;
    bool isActive() const;

    void activate();
    void deactivate();

    // Finds the setup again through the host; empty when the document or the
    // setup is gone. Never throws.
    velmora::core::Ptr<velmora::cam::Setup> setup() const;

private:
    int operationId;
    MachineDefinition definition;
    std::string documentUUID;
    bool active;
};

}  // namespace ZOVA
