// Reading a default value from the local-machine registry. Main thread.
// Windows: RegOpenKeyExW / RegQueryValueExW / RegCloseKey under
// HKEY_LOCAL_MACHINE. POSIX: a text file in the regedit export format
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Classes\X\shell\open\command]
//   @="\"/opt/x/bin/x\" \"%1\""
// named by the environment variable "ZOVA_REGISTRY" (default:
// $HOME/.config/zova/registry.reg).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using RegistryKey = void*;

constexpr long kRegistrySuccess = 0;

// Opens `subKey` (backslash-separated, UTF-16) under the local-machine root for
// reading values (KEY_QUERY_VALUE, options 0). Returns kRegistrySuccess or an
// error code; `key` is set only on success.
long regOpenLocalMachineKey(const std::wstring& subKey, RegistryKey& key);

// RegQueryValueExW of the key's default value (empty value name): copies the
// value's bytes (UTF-16 text with its terminating NUL, as stored) into `data`
// and sets `size` to the number of bytes written. `size` holds the buffer's
// size on entry. A value that does not fit gives an error and copies nothing.
long regQueryDefaultValue(RegistryKey key, uint8_t* data, uint32_t& size);

void regCloseKey(RegistryKey key);

}  // namespace platform
