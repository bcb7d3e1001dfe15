// Files and the temporary folder. Any thread. Paths are UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// GetTempPathW: writes the temporary folder, ending in a separator, into
// `buffer` (at most `bufferLength` units, terminator included) and returns its
// length without the terminator. When the buffer is too small nothing is
// written and the needed length is returned; 0 means failure.
// POSIX: "TMP", "TEMP", "USERPROFILE", then "TMPDIR", else "/tmp", with "/"
// appended.
uint32_t getTempPath(uint32_t bufferLength, wchar_t* buffer);

// PathFileExistsW: a file or folder exists at `path`.
bool pathFileExists(const std::wstring& path);

// DeleteFileW: false when the file could not be deleted.
bool deleteFile(const std::wstring& path);

}  // namespace platform
