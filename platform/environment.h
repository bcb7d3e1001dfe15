// Environment variables. Any thread.
// Windows: GetEnvironmentVariableW / GetEnvironmentVariableA (the process
// environment block, which every C runtime keeps in step; MinGW's msvcrt has no
// _wdupenv_s / _dupenv_s). POSIX: getenv (the wide form converts the
// name and the value between UTF-16 and UTF-8).
#pragma once

#include <string>

namespace platform {

// False when the variable does not exist or cannot be read.
bool readEnvironmentW(const std::wstring& name, std::wstring& value);
bool readEnvironmentA(const std::string& name, std::string& value);

}  // namespace platform

namespace platform {

// Sets or removes a variable of this process (UTF-8). Used by the simulated
// host and the tests to stand in for the user's settings.
bool setEnvironment(const std::string& name, const std::string& value);
bool unsetEnvironment(const std::string& name);

}  // namespace platform
