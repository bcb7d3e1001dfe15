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
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), buffer, static_cast<DWORD>(size));
    // A name that does not fit is cut short; older systems (and Wine) then
    // leave it without its terminator, which a reader would run past.
    if (length >= size && size > 0) buffer[size - 1] = L'\0';
    return static_cast<uint32_t>(length);
}

unsigned long lastError() { return GetLastError(); }

}  // namespace platform
