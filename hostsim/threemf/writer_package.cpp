// writeThreeMF for builds without lib3mf: the package is laid out here.
#include "hostsim/threemf/package_writer.h"
#include "hostsim/threemf_writer.h"

namespace hostsim {

bool writeThreeMF(const std::string& path, const std::vector<BoxBody>& bodies) {
    return threemf::writePackage(path, bodies);
}

}  // namespace hostsim
