// Shrinking a failing session to a short one that fails the same way, and the
// scenario file it is handed back in. Any thread; each call is independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostsim/validate/generator.h"
#include "hostsim/validate/run.h"

namespace ostrelsim {

// Shrinks `steps`, for which `stillFails` holds, to a shorter list for which
// it still holds: the steps up to `firstBad` (1-based; 0 for none known),
// then delta debugging over the steps, then each step's options one by one.
// `stillFails` is asked at most `budget` times; the caller decides what
// "fails" means (a child run, a model in process, ...).
std::vector<GeneratedStep> shrinkSteps(
    std::vector<GeneratedStep> steps,
    const std::function<bool(const std::vector<GeneratedStep>&)>& stillFails, int budget, long firstBad = 0);

// The same, for a caller that can try several candidates at once: answers
// the index of the first candidate that still fails (-1 for none), having
// tried any of them (each at most once). `budget` bounds the candidates
// handed over.
using FirstFailing = std::function<long(const std::vector<std::vector<GeneratedStep>>& candidates)>;
std::vector<GeneratedStep> shrinkStepsWith(std::vector<GeneratedStep> steps, const FirstFailing& firstFailing,
                                           int budget, long firstBad = 0);

// What of a breach's detail tells one fault from another: numbers, document
// identities and addresses are left out ("2 still attached (D3:setupChanged
// 2)" and "1 still attached (D1:setupChanged 1)" are one fault).
std::string faultShape(const std::string& detail);

// Shrinks a session whose child run broke `invariant`, with child runs under
// `workDir` (at most `budget` of them, several at once): shrinkSteps, then
// the lines the run skipped. A candidate fails alike when it breaks the same
// invariant with a detail of the same faultShape as `last` had on entry;
// `last` then holds the outcome of the last run that failed alike.
std::vector<GeneratedStep> shrinkSession(const ValidateSettings& settings, std::vector<GeneratedStep> steps,
                                         const std::string& invariant, const std::string& workDir, int budget,
                                         RunOutcome& last);

// Writes DIR/<name>.scenario with its comment header (`origin` says where
// the session came from: "seed 7, level 10") and the expectations that state
// the broken invariant; answers its path.
std::string writeShrunkScenario(const ValidateSettings& settings, const std::string& name,
                                const std::string& origin, const std::vector<GeneratedStep>& steps,
                                const RunOutcome& outcome);

}  // namespace ostrelsim
