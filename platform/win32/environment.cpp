// Environment variables through the C runtime, which keeps the process
// environment in step with Windows' own.
#include <windows.h>

#include <stdlib.h>

#include <exception>

#include "platform/common/utf16.h"
#include "platform/environment.h"

namespace platform {

bool readEnvironmentW(const std::wstring& name, std::wstring& value) {
    wchar_t* found = nullptr;
    size_t length = 0;
    if (_wdupenv_s(&found, &length, name.c_str()) != 0 || !found) {
        free(found);
        return false;
    }
    value = found;
    free(found);
    return true;
}

bool readEnvironmentA(const std::string& name, std::string& value) {
    char* found = nullptr;
    size_t length = 0;
    if (_dupenv_s(&found, &length, name.c_str()) != 0 || !found) {
        free(found);
        return false;
    }
    value = found;
    free(found);
    return true;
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
