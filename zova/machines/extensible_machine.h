/// @file
/// The base class of every machine instance, ZOVA::IExtensibleMachine.
#pragma once

#include <string>

#include "host/host.h"
#include "zova/export.h"
#include "zova/machines/machine_definition.h"

namespace ZOVA {

/// Base class of every machine instance: one per CAM setup whose machine a
/// MachineDefinition supports. The definition's factory makes it; from then on
/// the framework's registry owns it (through a shared pointer) and calls its
/// hooks, all on the host's main thread. Keep no owning pointer of your own.
///
/// Calls seen by a subclass: the constructor; onActivate and onDeactivate
/// strictly alternating (starting with onActivate); onChange and onHeartBeat at
/// any time; beforeDestroy when the framework drops the instance (possibly while
/// active, then without onDeactivate); the destructor. A hook may throw: the
/// framework logs "Failed <what()>" and the host never sees it.
class ZOVA_API IExtensibleMachine {
public:
    /// Logs `ExtensibleMachine "<documentUUID>/<operationId>" is being
    /// created`. Pass on what the factory was given.
    IExtensibleMachine(std::string documentUUID, int operationId, MachineDefinition definition);
    /// @{
    /// Member-wise copies (the framework never copies an instance).
    IExtensibleMachine(const IExtensibleMachine&) = default;
    IExtensibleMachine& operator=(const IExtensibleMachine&) = default;
    /// @}
    /// Logs "... is being destroyed".
    virtual ~IExtensibleMachine();

    /// Not called by the framework; available to subclasses that want a
    /// creation hook of their own.
    virtual void onCreate();
    /// The setup became the active one (once per real transition). The default
    /// logs the machine path.
    virtual void onActivate();
    /// The setup stopped being active (once per real transition). The default
    /// logs the machine path.
    virtual void onDeactivate();
    /// The framework drops the instance next: its setup, its document or the
    /// add-in goes, or the setup's machine is no longer claimed. Called while
    /// the instance may still be active, without onDeactivate before it. The
    /// default logs the machine path.
    virtual void beforeDestroy();
    /// The setup changed but kept a machine of this family. The default logs
    /// the machine path.
    virtual void onChange();
    /// About once per second, on the main thread (delivered through the
    /// host's event loop); the default does nothing.
    virtual void onHeartBeat();

    /// The instance's own copy of its family's definition.
    MachineDefinition& machineDefinition();
    /// documentUUID + "/" + operationId.
    std::string machinePath() const;
    /// Whether the setup is active, as the last activate() or deactivate() left it.
    bool isActive() const;

    /// Called by the framework. Marks the instance active, logs "... is being
    /// activated" and calls onActivate(); when it is active already it only
    /// logs the line again.
    void activate();
    /// Called by the framework. When active: marks it inactive, logs "... is
    /// being deactivated" and calls onDeactivate(); otherwise does nothing.
    void deactivate();

    /// Finds the setup again through the host; empty when the document or the
    /// setup is gone. Never throws.
    velmora::core::Ptr<velmora::cam::Setup> setup() const;

private:
    int operationId;
    MachineDefinition definition;
    std::string documentUUID;
    bool active;
};

}  // namespace ZOVA
