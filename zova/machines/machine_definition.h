// One family of machines the add-in serves: which setup machines it claims and
// how to make the machine instance for such a setup. A plain value; any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zova/export.h"

namespace ZOVA {

class IExtensibleMachine;
struct MachineDefinition;

// Makes the instance for one setup from the document's UUID, the setup's
// operation id and a copy of the definition. Returns a new object the caller
// owns. A definition without a factory, or a factory that returns null, makes
// no instance: the framework logs it with the definition's name and goes on.
using MachineFactory = std::function<IExtensibleMachine*(std::string, int, MachineDefinition)>;

struct ZOVA_API MachineDefinition {
    std::string name;
    std::vector<std::string> machineIds;    // matched without regard to ASCII case
    std::vector<std::string> vendors;       // matched exactly
    std::vector<std::string> technologies;  // matched exactly
    MachineFactory factory;

    MachineDefinition() = default;
    MachineDefinition(const MachineDefinition&) = default;
    MachineDefinition(MachineDefinition&&) noexcept = default;
    MachineDefinition& operator=(const MachineDefinition&) = default;
    // Written out: the member-wise default empties a definition moved onto
    // itself.
    MachineDefinition& operator=(MachineDefinition&& other) noexcept;

    // True when the family claims this id, this vendor or this technology.
    bool supports(const std::string& machineId, const std::string& vendor,
                  const std::string& technology) const;
};

}  // namespace ZOVA
