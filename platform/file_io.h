// Whole-file I/O at the floor of the system calls it needs: each call opens the
// file, does one read or write of everything and closes it again, so nothing
// stays open between calls and the user may move or delete the file at any
// time. Paths are native (platform/native_text.h). Any thread.
// Windows: CreateFileW (sharing read, write and delete), ReadFile /
// WriteFile, CloseHandle, DeleteFileW. POSIX: open, read / write, close,
// unlink.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/native_text.h"

namespace platform {

// Appends `size` bytes of text to the file at `path`, creating the file but
// never its folder. Text mode: each line feed is stored as the platform's
// line end (CR LF on Windows). False when the file cannot be opened or the
// write fails or comes up short; a folder never opens.
bool appendText(const NativeString& path, const char* text, size_t size);

// Replaces `bytes` with the whole content of the file at `path`, in binary.
// False, with `bytes` empty, when the file cannot be opened or read (a
// folder included).
bool readWholeFile(const NativeString& path, std::vector<char>& bytes);

// Creates or truncates the file at `path` and writes `size` bytes to it, in
// binary; never creates its folder. False when it cannot be opened or the
// write fails.
bool writeWholeFile(const NativeString& path, const char* data, size_t size);

// Deletes the file; false when it could not be deleted.
bool removeFile(const NativeString& path);

}  // namespace platform
