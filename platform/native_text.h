// Text as the OS's own file and environment calls take it: UTF-8 bytes on
// POSIX, UTF-16 code units on Windows. Code that only passes a path from the
// environment to a file call composes it in this form and converts nothing.
// Any thread.
#pragma once

#include <string>

namespace platform {

#ifdef _WIN32
using NativeString = std::wstring;
#else
using NativeString = std::string;
#endif

// Appends an ASCII literal (a fixed path part) to a native string.
// One append, not one per character: a log line composes its path this way.
inline void appendAscii(NativeString& out, const char* ascii) {
    out.append(ascii, ascii + std::char_traits<char>::length(ascii));
}

// The native form of a UTF-8 path; false when it is not valid UTF-8.
bool nativeFromUtf8(const std::string& utf8, NativeString& native);

}  // namespace platform
