// Writing a file so that a failure leaves nothing behind: the content goes to
// a sibling file first and replaces the target only when complete. Main thread
// of the simulated host (the sibling's name is fixed per target).
#pragma once

#include <functional>
#include <string>

namespace hostsim::threemf {

// Calls `write` with the sibling's path (UTF-8); when it answers true, moves
// the sibling onto `path`. False, and no sibling left, when `path` names no
// file (empty, ending in a separator, an existing folder), when `write`
// answers false or throws, or when the move fails. An earlier file at `path`
// stays as it was unless the move succeeded.
bool replaceFile(const std::string& path, const std::function<bool(const std::string& sibling)>& write);

}  // namespace hostsim::threemf
