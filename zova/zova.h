/// @file
/// The framework's top-level object, ZOVA::ZOVA.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zova/export.h"
#include "zova/machines/machine_definition.h"

/// The ZOVA framework for machine add-ins: what a machine implementation
/// builds on.
namespace ZOVA {

/// The framework's top-level object. The add-in makes one with make(), calls
/// run() when the host starts the add-in (its `run`) and stop() before the host
/// unloads it (its `stop`), then drops it. Main thread only.
///
/// Ownership: the module keeps the only long-lived shared pointer. The object
/// owns the definitions it was given, the machine instances, the handlers it
/// lends to the host and the heartbeat; nothing of it outlives stop().
class ZOVA_API ZOVA {
public:
    /// Logs "Creating ZOVA" and returns a new, independent framework object for
    /// the add-in `addinName` (its log lines say "ZOVA AddIn: <addinName>")
    /// serving the machine families `definitions`. A definition without a
    /// factory, or one that claims no id, vendor or technology, is named in the
    /// log. Throws only what allocation throws.
    static std::shared_ptr<ZOVA> make(std::string addinName, std::vector<MachineDefinition> definitions);

    /// Takes off the host whatever a failed or missing stop() left attached and
    /// ends the heartbeat; call stop() first all the same.
    virtual ~ZOVA();
    /// Brings the add-in into step with what the host has open: gives each open
    /// design document a UUID, attaches the document, workspace and setup
    /// handlers, makes a machine instance for every claimed setup and starts
    /// the heartbeat; then logs "Started ZOVA AddIn: <addinName>".
    /// Never throws; failures are logged.
    virtual void run() = 0;
    /// Takes everything down again: every machine instance is destroyed (with
    /// beforeDestroy() first), every handler detached, the heartbeat stopped.
    /// Never throws; failures are logged.
    virtual void stop() = 0;

    /// @{
    /// Copying a ZOVA copies nothing: the object carries no data of its own.
    ZOVA(const ZOVA&) noexcept {}
    ZOVA& operator=(const ZOVA&) noexcept { return *this; }
    /// @}

protected:
    /// Only make() creates the framework object.
    ZOVA() = default;
};

}  // namespace ZOVA
