#include "zova/util/environment.h"

#include "platform/environment.h"

namespace ZOVA {

std::string readEnvironmentVariable(const std::string& name) {
    // A name or value that is not valid text reads as unset.
    std::string value;
    if (!platform::readEnvironmentUtf8(name, value)) return std::string();
    return value;
}

}  // namespace ZOVA
