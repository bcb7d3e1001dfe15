// One validation run: a session played in a child process with a sandbox of
// its own (runSession, any thread), and the child's side of it
// (playValidationRun, main thread of the child).
#pragma once

#include <cstdint>
#include <map>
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
    std::vector<std::string> machines;  // --machine: the families the module claims
};

// What a run does beyond playing its lines (the sweep's).
struct RunOptions {
    bool validation = true;   // false: plain ostrel-sim plays the lines
    uint64_t failCall = 0;    // the counted host call that answers its failure form (0: none)
    bool countCalls = false;  // report the counted host calls
};

// How one child run ended.
struct RunOutcome {
    bool held = true;
    bool loadFailed = false;
    std::string invariant;  // what broke; equal invariants mean "fails the same way"
    std::string detail;
    long badLine = 0;  // 0: at the end (after the last line, or the final stop)
    std::vector<long> skippedLines;
    std::vector<size_t> instancesMade;  // per --machine family
    double cpuSeconds = 0;              // what the child used
    // With RunOptions::countCalls: the counted calls after each line (index
    // 0: after the first run), their names in order, and the calls counted
    // apart (the heartbeat's), by name.
    std::map<long, uint64_t> callsAfterLine;
    std::vector<std::string> callNames;
    std::map<std::string, uint64_t> uncountedCalls;
};

// The child side (`validate --play`): plays the scenario leniently with
// checks after each step.
struct PlayRequest {
    std::string module;
    std::string scenario;
    std::vector<std::string> machines;
    uint64_t failCall = 0;
    bool countCalls = false;
};
int playValidationRun(const PlayRequest& request);

// Plays `steps` in a child with a fresh sandbox under `workDir`. Any thread.
RunOutcome runSession(const ValidateSettings& settings, const std::vector<GeneratedStep>& steps,
                      const std::string& workDir, const RunOptions& options = {});

}  // namespace ostrelsim
