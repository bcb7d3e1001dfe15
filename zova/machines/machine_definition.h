/// @file
/// One family of machines the add-in serves: which setup machines it claims and
/// how to make the machine instance for such a setup. A plain value; any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zova/export.h"

namespace ZOVA {

class IExtensibleMachine;
struct MachineDefinition;

/// Makes the instance for one setup from the document's UUID, the setup's
/// operation id and a copy of the definition. Returns a new object the caller
/// owns. A definition without a factory, or a factory that returns null, makes
/// no instance: the framework logs it with the definition's name and goes on.
/// Called on the host's main thread; what it throws is logged as "Failed ...".
using MachineFactory = std::function<IExtensibleMachine*(std::string, int, MachineDefinition)>;

/// A family of machines: which setup machines it claims (supports()) and the
/// factory that makes a machine instance for each such setup. Give one per
/// family to ZOVA::make, which keeps its own copies. A plain value: copy it
/// freely, on any thread.
struct ZOVA_API MachineDefinition {
    /// The family's name, used in the framework's log lines about it.
    std::string name;
    std::vector<std::string> machineIds;    ///< matched without regard to ASCII case
    std::vector<std::string> vendors;       ///< matched exactly
    std::vector<std::string> technologies;  ///< matched exactly
    /// Makes the instance for a claimed setup (see MachineFactory).
    MachineFactory factory;

    /// @{
    /// Member-wise: an empty family, or a copy of another.
    MachineDefinition() = default;
    // GCOVR_EXCL_BR_START: only memory exhaustion takes the other branches
    MachineDefinition(const MachineDefinition&) = default;
    // GCOVR_EXCL_BR_STOP
    MachineDefinition(MachineDefinition&&) noexcept = default;
    MachineDefinition& operator=(const MachineDefinition&) = default;
    /// @}
    /// Written out: the member-wise default empties a definition moved onto
    /// itself.
    MachineDefinition& operator=(MachineDefinition&& other) noexcept;

    /// True when the family claims this id, this vendor or this technology
    /// (the additive technology of the setup's machine file): an entry of
    /// machineIds equal to `machineId` without regard to ASCII letter case
    /// (other bytes exact), or an entry of vendors or technologies equal to
    /// `vendor` or `technology` exactly. No wildcard, no trimming; an empty
    /// list matches nothing.
    bool supports(const std::string& machineId, const std::string& vendor,
                  const std::string& technology) const;
};

}  // namespace ZOVA
