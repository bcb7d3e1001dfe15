// Starting another program. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// ShellExecuteW(no window, verb, file, parameters, directory, showCommand),
// where `argument` reaches the program as exactly one argument whatever it
// contains: on Windows it is quoted by the standard command-line rules; on
// POSIX it is one argv element (posix_spawn, no shell). The program does not
// wait for the started one. Returns a value greater than 32 on success.
// POSIX: `file` is run from `directory` when that is a folder, else from the
// folder that holds `file`; the started program inherits the environment.
intptr_t shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& argument,
                      const std::wstring& directory, int showCommand);

// The parameter text that makes a Windows program's standard command-line
// parsing yield exactly `argument` as one argument.
std::wstring quoteCommandLineArgument(const std::wstring& argument);

}  // namespace platform
