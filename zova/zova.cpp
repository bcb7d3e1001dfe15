// Making the framework object.
#include "zova/zova.h"

#include <utility>

#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace ZOVA {

ZOVA::~ZOVA() = default;

std::shared_ptr<ZOVA> ZOVA::make(std::string addinName, std::vector<MachineDefinition> definitions) {
    log("Creating ZOVA", "ZOVA::make");
    // No global state: keeping a single instance is the caller's business.
    return std::make_shared<EXMIimpl>(std::move(addinName), std::move(definitions));
}

}  // namespace ZOVA
