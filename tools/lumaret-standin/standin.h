// The stand-in build manager, apart from its process entry so that tests can
// run it in-process. Single-threaded.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lumaret {

enum ExitCode : int {
    kRead = 0,          // the model was read and reported
    kUnreadable = 1,    // missing, unreadable or invalid file
    kUsage = 2,         // not exactly one argument
    kReportFailed = 3,  // the model was read but the report file could not be appended to
};

// `arguments` without the program name (UTF-8). Appends the report to
// `reportFile` when given, and prints it to `out` when not given or when the
// file cannot be appended to; failures also go to `err`.
int runStandin(const std::vector<std::string>& arguments, const std::optional<std::string>& reportFile,
               std::ostream& out, std::ostream& err);

}  // namespace lumaret
