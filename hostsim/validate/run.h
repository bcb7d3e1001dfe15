// One validation run: a session played in a child process with a sandbox of
// its own (runSession, any thread), and the child's side of it
// (playValidationRun, main thread of the child).
#pragma once

#include <string>
#include <vector>

#include "hostsim/validate/generator.h"

namespace ostrelsim {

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

// The child side: plays `scenario` leniently with checks after each step.
int playValidationRun(const std::string& module, const std::string& scenario);

// Plays `steps` in a child with a fresh sandbox under `workDir`: as a
// validation run, or (`validation` false) as plain ostrel-sim plays a
// scenario. Any thread.
RunOutcome runSession(const ValidateSettings& settings, const std::vector<GeneratedStep>& steps,
                      const std::string& workDir, bool validation = true);

}  // namespace ostrelsim
