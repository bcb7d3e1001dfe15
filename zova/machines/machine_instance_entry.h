// What the registry knows about one setup: the machine it had when its
// instances were made (or last changed) and the instances themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zova/machines/extensible_machine.h"

namespace ZOVA {

// Technology recorded when the machine file names none.
inline const char* const kNoAdditiveTechnology = "NO-ADDITIVE-TECHNOLOGY";

struct MachineInstanceEntry {
    std::string machineId;
    std::string vendor;
    std::string technology;
    // In the order they were made (the order of the definition list).
    std::vector<std::shared_ptr<IExtensibleMachine>> instances;
    // False from the moment a machine change is put on record until the
    // instances that machine calls for are made; an entry left unsettled (a
    // factory threw) is taken for changed at the next look, whatever machine
    // its setup has then.
    bool settled = true;
};

}  // namespace ZOVA
