#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle loadLibrary(const std::string& path, std::string& error) {
    // Local symbols and immediate binding: an add-in with a missing symbol
    // fails here, not halfway through a run.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* text = dlerror();
        // GCOVR_EXCL_BR_START: a failed dlopen always sets dlerror
        error = text ? text : "the library could not be loaded";
        // GCOVR_EXCL_BR_STOP
    }
    return library;
}

void* librarySymbol(LibraryHandle library, const std::string& name) {
    if (!library) return nullptr;
    dlerror();
    return dlsym(library, name.c_str());
}

// GCOVR_EXCL_BR_START: dlclose of a handle dlopen gave does not fail
bool freeLibrary(LibraryHandle library) { return !library || dlclose(library) == 0; }
// GCOVR_EXCL_BR_STOP

}  // namespace platform
