// Reads a 3MF package with lib3mf, the reference reader. The only file of the
// stand-in that sees lib3mf. Any thread (one lib3mf model per call).
#pragma once

#include <string>

#include "model_summary.h"

namespace lumaret {

// Throws std::runtime_error as readModel does.
ModelSummary readWithLib3mf(const std::string& path);

}  // namespace lumaret
