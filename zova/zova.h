// The framework's top-level object. The add-in makes one with ZOVA::make,
// calls run() when the host starts it and stop() before the host unloads it,
// then drops it. Main thread only.
//
// Ownership: the module keeps the only long-lived shared pointer. The object
// owns the definitions it was given, the machine instances, the handlers it
// lends to the host and the heartbeat; nothing of it outlives stop().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zova/export.h"
#include "zova/machines/machine_definition.h"

namespace ZOVA {

class ZOVA_API ZOVA {
public:
    // Logs "Creating ZOVA" and returns a new, independent framework object.
    static std::shared_ptr<ZOVA> make(std::string addinName, std::vector<MachineDefinition> definitions);

    virtual ~ZOVA();
    // Brings the add-in into step with what the host has open; never throws.
    virtual void run() = 0;
    // Takes everything down again; never throws.
    virtual void stop() = 0;

    // Copying a ZOVA copies nothing: the object carries no data of its own.
    ZOVA(const ZOVA&) noexcept {}
    ZOVA& operator=(const ZOVA&) noexcept { return *this; }

protected:
    ZOVA() = default;
};

}  // namespace ZOVA
