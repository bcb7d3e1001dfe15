// readModel where lib3mf is available.
#include "lib3mf_reader.h"

namespace lumaret {

ModelSummary readModel(const std::string& path) { return readWithLib3mf(path); }

}  // namespace lumaret
