// Reads an exported 3MF file back as a build manager would and says whether it
// holds a document's bodies: one build item whose components are the bodies'
// meshes, named as the bodies and moved to their positions. Any thread.
#pragma once

#include <string>
#include <vector>

#include "hostsim/control.h"

namespace productmodel {

// Empty when the file holds exactly these bodies; otherwise what differs.
std::string exportedBodiesProblem(const std::string& path, const std::vector<hostsim::BoxBody>& bodies);

}  // namespace productmodel
