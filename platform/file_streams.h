// Opening standard file streams by a UTF-16 path, so that a path with any
// characters opens the same file on every platform. Any thread.
// Windows: the wide-path overloads of MinGW's streams (_wfopen underneath,
// no sharing restriction). POSIX: the path converted to UTF-8 bytes.
#pragma once

#include <fstream>
#include <string>

namespace platform {

// Opens `path` for reading in binary mode. False (stream failed) when the file
// cannot be opened or the path is not valid UTF-16.
bool openForReading(const std::wstring& path, std::ifstream& stream);

}  // namespace platform
