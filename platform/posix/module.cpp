// The module that holds an address, on POSIX: dladdr. The handle is the
// module's load address, which dladdr maps back to its file.
#include "platform/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>

#include "platform/common/utf16.h"

namespace platform {

namespace {

// dladdr names a module by the path it was loaded under, which may be
// relative; GetModuleFileNameW always gives the full path.
std::string fullPath(const char* name) {
    std::string path(name ? name : "");
    if (!path.empty() && path.front() == '/') return path;
    if (!path.empty()) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string result(resolved);
            ::free(resolved);
            return result;
        }
    }
    // The main program is named as it was started; the kernel knows better.
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // GCOVR_EXCL_BR_START: /proc always names the running program here
    if (length > 0) return std::string(buffer, static_cast<size_t>(length));
    // GCOVR_EXCL_BR_STOP
    return path;  // GCOVR_EXCL_LINE: only without /proc, which always names the running program here
}

}  // namespace

bool getModuleHandleFromAddress(const void* address, ModuleHandle& module) {
    Dl_info info{};
    // GCOVR_EXCL_BR_START: a dladdr that succeeds names the base
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fbase) {
        // GCOVR_EXCL_BR_STOP
        errno = ENOENT;
        return false;
    }
    module = info.dli_fbase;
    return true;
}

uint32_t getModuleFileName(ModuleHandle module, wchar_t* buffer, uint32_t size) {
    if (!buffer || size == 0) {
        errno = EINVAL;
        return 0;
    }
    std::string path;
    if (!module) {
        // A null handle stands for the main program, as on Windows.
        path = fullPath(nullptr);
    } else {
        Dl_info info{};
        // GCOVR_EXCL_BR_START: a dladdr that succeeds names the file
        if (::dladdr(module, &info) == 0 || !info.dli_fname) {
            // GCOVR_EXCL_BR_STOP
            errno = ENOENT;
            return 0;
        }
        path = fullPath(info.dli_fname);
    }
    std::wstring wide;
    try {
        wide = utf8ToUtf16(path);
    } catch (const std::exception&) {
        errno = EILSEQ;
        return 0;
    }
    // GCOVR_EXCL_START: empty only when /proc cannot name the program, and here it always can
    if (wide.empty()) {
        errno = ENOENT;
        return 0;
    }
    // GCOVR_EXCL_STOP
    // Too small: truncated and terminated, and the buffer's size returned.
    if (wide.size() >= size) {
        wide.copy(buffer, size - 1);
        buffer[size - 1] = L'\0';
        errno = ERANGE;
        return size;
    }
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = L'\0';
    return static_cast<uint32_t>(wide.size());
}

unsigned long lastError() { return static_cast<unsigned long>(errno); }

}  // namespace platform
