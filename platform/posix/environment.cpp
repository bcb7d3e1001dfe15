// Environment variables on POSIX: the process environment holds UTF-8 bytes;
// the wide interface converts names and values at this boundary.
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/common/utf16.h"

namespace platform {

namespace {

// A name the environment can hold; an embedded NUL would name another
// variable.
bool isVariableName(const std::string& name) {
    return !name.empty() && name.find('=') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

bool readEnvironmentA(const std::string& name, std::string& value) {
    if (!isVariableName(name)) return false;
    const char* found = std::getenv(name.c_str());
    if (!found) return false;
    value = found;
    return true;
}

bool readEnvironmentW(const std::wstring& name, std::wstring& value) {
    try {
        std::string narrow;
        if (!readEnvironmentA(utf16ToUtf8(name), narrow)) return false;
        value = utf8ToUtf16(narrow);
        return true;
    } catch (const std::exception&) {
        // A name or value that is not valid text counts as unreadable.
        return false;
    }
}

bool readEnvironmentNative(const char* name, NativeString& value) {
    if (!*name || std::strchr(name, '=')) return false;
    const char* found = std::getenv(name);
    if (!found) return false;
    const size_t size = std::strlen(found);
    // A value that is not UTF-8 reads as unset, as it does through the wide
    // reader.
    if (!isValidUtf8(found, size)) return false;
    value.assign(found, size);
    return true;
}

bool readEnvironmentUtf8(const std::string& name, std::string& value) {
    // An embedded NUL would read another variable.
    if (name.find('\0') != std::string::npos || !isValidUtf8(name.data(), name.size())) return false;
    return readEnvironmentNative(name.c_str(), value);
}

bool nativeFromUtf8(const std::string& utf8, NativeString& native) {
    if (!isValidUtf8(utf8.data(), utf8.size())) return false;
    native = utf8;
    return true;
}

bool setEnvironment(const std::string& name, const std::string& value) {
    if (!isVariableName(name)) return false;
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unsetEnvironment(const std::string& name) {
    if (!isVariableName(name)) return false;
    return ::unsetenv(name.c_str()) == 0;
}

}  // namespace platform
