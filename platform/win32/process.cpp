#include "platform/process.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace platform {

intptr_t shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& argument,
                      const std::wstring& directory, int showCommand) {
    // Quoted so that a path with blanks reaches the program as one argument.
    const std::wstring parameters = quoteCommandLineArgument(argument);
    const HINSTANCE result =
        ShellExecuteW(nullptr, verb.empty() ? nullptr : verb.c_str(), file.c_str(), parameters.c_str(),
                      directory.empty() ? nullptr : directory.c_str(), showCommand);
    return reinterpret_cast<intptr_t>(result);
}

}  // namespace platform
