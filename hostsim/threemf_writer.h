// The seam between the simulated host and the 3MF package writer.
#pragma once

#include <string>
#include <vector>

#include "hostsim/control.h"

namespace hostsim {

// Writes `bodies` as one 3MF package to `path` (UTF-8): one mesh object per
// body, in the body's own coordinates, and one object made of those meshes as
// components, each moved to its body's position, with the only build item. A
// slicer so keeps the document's bodies together as one part. No bodies: no
// object and no build item. False when the file could not be written; nothing
// is left behind then.
bool writeThreeMF(const std::string& path, const std::vector<BoxBody>& bodies);

}  // namespace hostsim
