// Running another program and waiting for it, with its output in files and a
// time limit: the validator runs each host session in a child of its own so a
// crash ends only that session. Windows: CreateProcessW / WaitForSingleObject
// / TerminateProcess. POSIX: posix_spawn / waitpid / kill. Any thread; each
// call owns its child from start to end.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct ChildRequest {
    std::string program;                             // UTF-8 path
    std::vector<std::string> arguments;              // argv[1...], each reaches the child as one argument
    std::map<std::string, std::string> environment;  // set in the child on top of this process's environment
    std::string outputFile;                          // standard output and error of the child, both appended
    std::chrono::milliseconds timeout{0};            // zero: no limit
};

struct ChildResult {
    enum class End { Exited, Crashed, TimedOut, NotStarted };
    End end = End::NotStarted;
    // Exited: the exit status. Crashed: the signal (POSIX) or the exception
    // code (Windows). NotStarted: the system's error code.
    long code = 0;
    // Processor time (user and system) the child used, in seconds.
    double cpuSeconds = 0;
};

// Starts the program, waits for it (killing it past the time limit) and says
// how it ended.
ChildResult runChild(const ChildRequest& request);

// The path of the running program (UTF-8); empty when it cannot be found.
std::string currentExecutablePath();

}  // namespace platform

namespace platform {
// Whether standard error is a terminal (so a progress line may update in place).
bool standardErrorIsTerminal();
}  // namespace platform
