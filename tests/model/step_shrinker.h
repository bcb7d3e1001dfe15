// Shrinks a failing session: drops chunks of steps (delta debugging), then
// each step's options, while `stillFails` says the candidate fails the same
// way. `budget` bounds the calls of `stillFails`. Any thread.
#pragma once

#include <functional>
#include <vector>

#include "hostsim/sim/session_generator.h"

namespace productmodel {

using StillFails = std::function<bool(const std::vector<ostrelsim::GeneratedStep>&)>;

std::vector<ostrelsim::GeneratedStep> shrinkSteps(std::vector<ostrelsim::GeneratedStep> steps,
                                                  const StillFails& stillFails, int budget);

}  // namespace productmodel
