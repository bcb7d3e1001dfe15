// Reading the process environment (framework-internal). Any thread.
#pragma once

#include <string>

namespace ZOVA {

// The variable's value in UTF-8 (read through the wide-character interface on
// Windows); empty when it does not exist or cannot be read.
std::string readEnvironmentVariable(const std::string& name);

}  // namespace ZOVA
