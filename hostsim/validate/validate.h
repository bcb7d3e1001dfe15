// `ostrel-sim validate`: random host sessions against an add-in (sessions.cpp)
// or a sweep of one scenario's host calls (sweep.cpp), each run a child
// process with a sandbox of its own (run.h), checked against the invariants
// of checker.h, and shrunk to a short scenario when one breaks (shrinker.h).
// Main thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "hostsim/validate/run.h"

namespace ostrelsim {

constexpr int kValidateHeld = 0;
constexpr int kValidateBroken = 1;
constexpr int kValidateBadArguments = 2;
constexpr int kValidateLoadFailed = 3;

// `ostrel-sim validate ...`: argv[1] is "validate".
int validateMain(int argc, char** argv);

// Random sessions: seeds seed, seed+1, ... (runs of them).
struct SessionsRequest {
    ValidateSettings settings;
    uint64_t seed = 0;
    long runs = 20;
    long steps = 200;
    long jobs = 0;  // 0: derived from what the runs use
};
int validateSessions(const SessionsRequest& request);

// The sweep of one scenario's host calls.
struct SweepRequest {
    ValidateSettings settings;
    std::string scenario;
    long jobs = 0;
};
int sweepScenario(const SweepRequest& request);

// The summary of instances made per --machine family, and the verdict on a
// family that never made one: prints to `out`, answers false then.
bool familiesMadeInstances(const std::vector<std::string>& machines, const std::vector<size_t>& made,
                           std::ostream& out);

}  // namespace ostrelsim
