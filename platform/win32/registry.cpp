#include "platform/registry.h"

#include <windows.h>

namespace platform {

long regOpenLocalMachineKey(const std::wstring& subKey, RegistryKey& key) {
    HKEY opened = nullptr;
    const LSTATUS result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE, &opened);
    if (result == ERROR_SUCCESS) key = opened;
    return result;
}

long regQueryDefaultValue(RegistryKey key, uint8_t* data, uint32_t& size) {
    DWORD bytes = static_cast<DWORD>(size);
    // The empty value name is the key's default value; its type is not examined.
    const LSTATUS result = RegQueryValueExW(static_cast<HKEY>(key), L"", nullptr, nullptr, data, &bytes);
    size = static_cast<uint32_t>(bytes);
    return result;
}

void regCloseKey(RegistryKey key) {
    if (key) RegCloseKey(static_cast<HKEY>(key));
}

}  // namespace platform
