// `ostrel-sim validate`: random host sessions against an add-in, each in a
// child process with a sandbox of its own (run.h), checked against the
// invariants of checker.h, and shrunk to a short scenario when one breaks
// (shrinker.h). Main thread.
#pragma once

namespace ostrelsim {

constexpr int kValidateHeld = 0;
constexpr int kValidateBroken = 1;
constexpr int kValidateBadArguments = 2;
constexpr int kValidateLoadFailed = 3;

// `ostrel-sim validate ...`: argv[1] is "validate".
int validateMain(int argc, char** argv);

}  // namespace ostrelsim
