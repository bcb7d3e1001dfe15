// ${VAR} in scenario paths.
#pragma once

#include <string>

namespace ostrelsim {

// `path` with every ${NAME} replaced by the environment variable's value.
// Throws ScenarioError for a variable that is not set or a "${" without "}".
std::string expandEnvironment(const std::string& path);

}  // namespace ostrelsim
