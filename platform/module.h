// The module (shared library) that holds a given address. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using ModuleHandle = void*;

// GetModuleHandleExW with the flags "from address" and "unchanged reference
// count" (6). POSIX: dladdr. False on failure; lastError() tells why.
bool getModuleHandleFromAddress(const void* address, ModuleHandle& module);

// GetModuleFileNameW: copies the module's full path into `buffer` (at most
// `size` units, terminator included) and returns the number of units copied
// without the terminator; 0 on failure.
uint32_t getModuleFileName(ModuleHandle module, wchar_t* buffer, uint32_t size);

// GetLastError / errno of the last failed call on this thread.
unsigned long lastError();

}  // namespace platform
