// Environment variables on POSIX: the process environment holds UTF-8 bytes;
// the wide interface converts names and values at this boundary.
#include "platform/environment.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/common/utf16.h"

namespace platform {

bool readEnvironmentA(const std::string& name, std::string& value) {
    if (name.empty() || name.find('=') != std::string::npos) return false;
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

bool setEnvironment(const std::string& name, const std::string& value) {
    if (name.empty() || name.find('=') != std::string::npos) return false;
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unsetEnvironment(const std::string& name) {
    if (name.empty() || name.find('=') != std::string::npos) return false;
    return ::unsetenv(name.c_str()) == 0;
}

}  // namespace platform
