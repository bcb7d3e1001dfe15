// ${VAR} in scenario paths.
#pragma once

#include <string>

namespace ostrelsim {

// `path` with every ${NAME} replaced by the environment variable's value.
// Throws ScenarioError for a variable that is not set or a "${" without "}".
std::string expandEnvironment(const std::string& path);

// Whether two paths name the same file (also when one of them does not exist
// and both are spelled alike once made absolute).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace ostrelsim
