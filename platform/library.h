// Loading a module (shared library) by path, as a host loads an add-in.
// Windows: LoadLibraryW / GetProcAddress / FreeLibrary. POSIX: dlopen /
// dlsym / dlclose. Paths are UTF-8. Any thread; a handle belongs to whoever
// loaded it and is freed once.
#pragma once

#include <string>

namespace platform {

using LibraryHandle = void*;

// Null on failure; `error` then says why.
LibraryHandle loadLibrary(const std::string& path, std::string& error);
// The address of the exported symbol `name`, or null when there is none.
void* librarySymbol(LibraryHandle library, const std::string& name);
// False when the library could not be freed. Null is allowed (and answers true).
bool freeLibrary(LibraryHandle library);

}  // namespace platform
