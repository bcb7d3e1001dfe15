// Making the framework object.
#include "zova/zova.h"

#include <utility>

#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace ZOVA {

ZOVA::~ZOVA() = default;

std::shared_ptr<ZOVA> ZOVA::make(std::string addinName, std::vector<MachineDefinition> definitions) {
    log("Creating ZOVA", "ZOVA::make");
    // An implementer's mistake in a definition shows here, by name, rather
    // than as an anonymous failure on the first setup.
    for (const MachineDefinition& definition : definitions) {
        if (!definition.factory) {
            log("Machine definition \"" + definition.name +
                    "\" has no factory: it makes no machine instances",
                "ZOVA::make");
        }
        if (definition.machineIds.empty() && definition.vendors.empty() && definition.technologies.empty()) {
            log("Machine definition \"" + definition.name +
                    "\" claims no machine: it has no id, vendor or technology",
                "ZOVA::make");
        }
    }
    // No global state: keeping a single instance is the caller's business.
    return std::make_shared<EXMIimpl>(std::move(addinName), std::move(definitions));
}

}  // namespace ZOVA
