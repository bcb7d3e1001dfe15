// The seam between the simulated host and the 3MF package writer.
#pragma once

#include <string>
#include <vector>

#include "hostsim/control.h"

namespace hostsim {

// Writes `bodies` as one 3MF package (one mesh object and one build item per
// body) to `path` (UTF-8). False when the file could not be written; nothing
// is left behind then.
bool writeThreeMF(const std::string& path, const std::vector<BoxBody>& bodies);

}  // namespace hostsim
