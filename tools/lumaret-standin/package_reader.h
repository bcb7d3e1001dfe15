// Reads a 3MF package without a 3MF library: a stored ZIP, its root
// relationships and the core model part. This is the stand-in's reader where
// lib3mf is not available (Windows); it reads what the simulated host's own
// package writer produces. Any thread.
#pragma once

#include <string>

#include "model_summary.h"

namespace lumaret {

// The model in the package bytes. Throws std::runtime_error as readModel does.
ModelSummary readPackageBytes(const std::string& bytes);

// The model in the file at `path` (UTF-8).
ModelSummary readPackage(const std::string& path);

}  // namespace lumaret
