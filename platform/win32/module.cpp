#include "platform/module.h"

#include <windows.h>

namespace platform {

bool getModuleHandleFromAddress(const void* address, ModuleHandle& module) {
    HMODULE handle = nullptr;
    // Looked up by an address inside it, without taking a reference.
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &handle)) return false;
    module = handle;
    return true;
}

uint32_t getModuleFileName(ModuleHandle module, wchar_t* buffer, uint32_t size) {
    return static_cast<uint32_t>(
        GetModuleFileNameW(static_cast<HMODULE>(module), buffer, static_cast<DWORD>(size)));
}

unsigned long lastError() { return GetLastError(); }

}  // namespace platform
