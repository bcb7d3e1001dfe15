// The one UTF-8 <-> UTF-16 converter of the module. It lives at the bottom
// layer so that the platform wrappers (which take UTF-16 names and paths) and
// the framework's exported UTF8ToUTF16 / UTF16ToUTF8 share it. Any thread.
//
// std::wstring carries UTF-16 code units on every platform; on Linux each
// 32-bit wchar_t holds one 16-bit unit, and a value above 0xFFFF is malformed.
#pragma once

#include <string>

namespace platform {

// Strict: overlong forms, encoded surrogates, code points above U+10FFFF,
// bytes that can never appear (0xC0, 0xC1, 0xF5..0xFF), stray continuation
// bytes and truncated sequences throw std::range_error("bad conversion").
std::wstring utf8ToUtf16(const std::string& utf8);

// Lone or reversed surrogates throw std::range_error("bad conversion").
std::string utf16ToUtf8(const std::wstring& utf16);

// Whether the text would convert without error, checked in place (nothing is
// allocated): for the OS's own text that is used as it stands.
bool isValidUtf8(const char* text, size_t size);
bool isValidUtf16(const wchar_t* text, size_t size);

}  // namespace platform
