// The sweep's arithmetic, apart from running anything: which step of a
// scenario made a counted host call, and the scenario line that fails that
// call alone when replayed (`fail CALL at K` before that step). Any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hostsim/validate/generator.h"

namespace ostrelsim {

// `steps` with `fail NAME at K` put where counted call `ordinal` (1-based)
// was made: before the line that made it, at the top when the first run made
// it, at the end when the final stop did. `callsAfterLine` and `callNames`
// are what the counting play reported (line 0: the first run). Empty when
// the ordinal is past the calls counted.
std::vector<GeneratedStep> failingCallAt(const std::vector<GeneratedStep>& steps, uint64_t ordinal,
                                         const std::map<long, uint64_t>& callsAfterLine,
                                         const std::vector<std::string>& callNames);

}  // namespace ostrelsim
