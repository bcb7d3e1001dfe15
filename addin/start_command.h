// Turning the build manager's registered start command into what the shell is
// asked to start. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

struct ProgramStart {
    // What the shell starts, and the folder it starts it in.
    std::wstring file;
    std::wstring folder;
};

// The registry's default value as text: UTF-16 (little-endian) code units up
// to the first NUL, or up to the end of the `size` bytes read when the value
// was stored without one. Never reads past `size`.
std::wstring startCommandFromRegistryValue(const uint8_t* data, uint32_t size);

// The program of a start command such as "\"C:\\Lumaret\\Lumaret.exe\" \"%1\"":
// the text inside the first pair of quotes (or the whole command when it has
// none). A path with a backslash splits into file (after the last backslash)
// and folder (before it); otherwise file and folder are both the whole path,
// which is how a POSIX start command naming its program with "/" arrives.
ProgramStart programFromStartCommand(const std::wstring& startCommand);
