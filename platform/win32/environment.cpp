// Environment variables of the process. Written through the C runtime, which
// keeps its own copy and the system's block in step; read from the block.
#include "platform/environment.h"

#include <stdlib.h>
#include <windows.h>

#include <exception>
#include <string>
#include <utility>

#include "platform/common/utf16.h"

namespace platform {

// The system's msvcrt.dll, which MinGW links by default, has no _wdupenv_s /
// _dupenv_s, and its getenv_s family answers the size query differently from
// one runtime to the next. Taking _wdupenv_s from ucrtbase.dll at run time is
// no way out: each C runtime keeps its own copy of the environment, and that
// copy never sees a variable set through another runtime (the host's, or ours
// below) once it has been made. The process environment block answers the same
// on all of them, under the system's own lock; every runtime's _wputenv_s
// writes to it as well.
template <class Char, class Get>
bool readVariable(const Char* name, std::basic_string<Char>& value, Get get) {
    SetLastError(ERROR_SUCCESS);
    DWORD needed = get(name, nullptr, 0);  // with the terminator
    // Another thread may lengthen the value between two calls; ask again.
    for (int attempt = 0; attempt < 4 && needed > 0; ++attempt) {
        std::basic_string<Char> buffer(needed, Char(0));
        const DWORD length = get(name, &buffer[0], needed);  // without the terminator
        if (length < needed) {
            buffer.resize(length);
            value = std::move(buffer);
            return true;
        }
        needed = length;
    }
    return false;  // not set
}

bool readEnvironmentW(const std::wstring& name, std::wstring& value) {
    return readVariable(name.c_str(), value, GetEnvironmentVariableW);
}

bool readEnvironmentA(const std::string& name, std::string& value) {
    return readVariable(name.c_str(), value, GetEnvironmentVariableA);
}

namespace {

bool readValidW(const std::wstring& name, std::wstring& value) {
    if (name.empty() || name.find(L'=') != std::wstring::npos || name.find(L'\0') != std::wstring::npos)
        return false;
    std::wstring found;
    if (!readEnvironmentW(name, found)) return false;
    // A lone surrogate reads as unset, as it does through the UTF-8 reader.
    if (!isValidUtf16(found.data(), found.size())) return false;
    value = std::move(found);
    return true;
}

}  // namespace

bool readEnvironmentNative(const char* name, NativeString& value) {
    std::wstring wideName;
    for (const char* c = name; *c; ++c) wideName += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return readValidW(wideName, value);
}

bool readEnvironmentUtf8(const std::string& name, std::string& value) {
    try {
        std::wstring found;
        if (!readValidW(utf8ToUtf16(name), found)) return false;
        value = utf16ToUtf8(found);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool nativeFromUtf8(const std::string& utf8, NativeString& native) {
    try {
        native = utf8ToUtf16(utf8);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool setEnvironment(const std::string& name, const std::string& value) {
    try {
        return _wputenv_s(utf8ToUtf16(name).c_str(), utf8ToUtf16(value).c_str()) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool unsetEnvironment(const std::string& name) {
    try {
        // An empty value removes the variable.
        return _wputenv_s(utf8ToUtf16(name).c_str(), L"") == 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace platform
