/*
 * Thin wrappers that pass wide paths to Win32 calls and convert each result to a portable type.
 */
#include "platform/files.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

namespace platform {

// Returns GetTempPathW's own result, only cast to uint32_t.
uint32_t getTempPath(uint32_t bufferLength, wchar_t* buffer) {
    return static_cast<uint32_t>(GetTempPathW(static_cast<DWORD>(bufferLength), buffer));
}

bool pathFileExists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

bool deleteFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != FALSE; }

}  // namespace platform
