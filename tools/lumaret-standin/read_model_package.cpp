// readModel where lib3mf is not available: the package layout of the
// simulated host's own writer.
#include "package_reader.h"

namespace lumaret {

ModelSummary readModel(const std::string& path) { return readPackage(path); }

}  // namespace lumaret
