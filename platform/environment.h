// Environment variables. Any thread.
// Windows: GetEnvironmentVariableW / GetEnvironmentVariableA (the process
// environment block, which every C runtime keeps in step; MinGW's msvcrt has no
// _wdupenv_s / _dupenv_s). POSIX: getenv (the wide form converts the
// name and the value between UTF-16 and UTF-8; the native form does not).
#pragma once

#include <string>

#include "platform/native_text.h"

namespace platform {

// False when the variable does not exist or cannot be read.
bool readEnvironmentW(const std::wstring& name, std::wstring& value);
bool readEnvironmentA(const std::string& name, std::string& value);

// The value as the OS holds it, for paths handed straight back to the OS
// (no conversion on either platform). `name` is ASCII. False when the
// variable does not exist or its value is not valid text (UTF-8 on POSIX,
// UTF-16 on Windows), as for the wide reader above.
bool readEnvironmentNative(const char* name, NativeString& value);
// The value of the variable named `name` (UTF-8) in UTF-8 (POSIX: the bytes
// as they are, checked; Windows: converted from UTF-16). False as for
// readEnvironmentNative, and for a name that is not valid UTF-8.
bool readEnvironmentUtf8(const std::string& name, std::string& value);

}  // namespace platform

namespace platform {

// Sets or removes a variable of this process (UTF-8). Used by the simulated
// host and the tests to stand in for the user's settings.
bool setEnvironment(const std::string& name, const std::string& value);
bool unsetEnvironment(const std::string& name);

}  // namespace platform
