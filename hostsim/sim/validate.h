// `ostrel-sim validate`: random host sessions against an add-in, each in a
// child process with a sandbox of its own, checked against the invariants of
// session_checker.h, and shrunk to a short scenario when one breaks. Main
// thread, except where a function says it is called by the run workers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/sim/session_generator.h"

namespace ostrelsim {

constexpr int kValidateHeld = 0;
constexpr int kValidateBroken = 1;
constexpr int kValidateBadArguments = 2;
constexpr int kValidateLoadFailed = 3;

// `ostrel-sim validate ...`: argv[1] is "validate".
int validateMain(int argc, char** argv);

// The child side: plays `scenario` leniently with checks after each step.
int playValidationRun(const std::string& module, const std::string& scenario);

struct ValidateSettings {
    std::string program;  // this ostrel-sim
    std::string module;
    std::string outDir;
    int level = 10;
    int timeoutSeconds = 60;
};

// How one child run ended.
struct RunOutcome {
    bool held = true;
    bool loadFailed = false;
    std::string invariant;  // what broke; equal invariants mean "fails the same way"
    std::string detail;
    long badLine = 0;  // 0: at the end (after the last line, or the final stop)
    std::vector<long> skippedLines;
};

// Plays `steps` in a child with a fresh sandbox under `workDir`. Any thread.
RunOutcome runSession(const ValidateSettings& settings, const std::vector<GeneratedStep>& steps,
                      const std::string& workDir, bool validation = true);

// Shrinks a failing session to one that still breaks `invariant` (delta
// debugging over the steps, then over each step's options, then the lines the
// run skipped). `budget` bounds the child runs. Any thread.
std::vector<GeneratedStep> shrinkSession(const ValidateSettings& settings, std::vector<GeneratedStep> steps,
                                         const std::string& invariant, const std::string& workDir, int budget,
                                         RunOutcome& last);

// Writes DIR/<seed>.scenario with its comment header and the expectations that
// state the broken invariant; answers its path. Any thread.
std::string writeShrunkScenario(const ValidateSettings& settings, uint64_t seed,
                                const std::vector<GeneratedStep>& steps, const RunOutcome& outcome,
                                const std::string& firstBadLine);

}  // namespace ostrelsim
