// Built only while the 3MF package writer is not part of the tree: every
// export then fails cleanly instead of leaving the host unlinkable.
#include "hostsim/threemf_writer.h"

namespace hostsim {

bool writeThreeMF(const std::string&, const std::vector<BoxBody>&) { return false; }

}  // namespace hostsim
