// Files and the temporary folder on POSIX, with the Windows calls' semantics.
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/common/utf16.h"
#include "platform/environment.h"

namespace platform {

namespace {

// The variables GetTempPathW looks at, then the POSIX one.
std::wstring temporaryFolder() {
    for (const char* name : {"TMP", "TEMP", "USERPROFILE", "TMPDIR"}) {
        std::wstring value;
        if (readEnvironmentW(utf8ToUtf16(name), value) && !value.empty()) return value;
    }
    return L"/tmp";
}

bool toNativePath(const std::wstring& path, std::string& native) {
    try {
        native = utf16ToUtf8(path);
    } catch (const std::exception&) {
        errno = EINVAL;
        return false;
    }
    // An embedded NUL would silently name another file.
    if (native.empty() || native.find('\0') != std::string::npos) {
        errno = ENOENT;
        return false;
    }
    return true;
}

}  // namespace

uint32_t getTempPath(uint32_t bufferLength, wchar_t* buffer) {
    try {
        std::wstring folder = temporaryFolder();
        if (folder.back() != L'/') folder += L'/';
        const uint32_t length = static_cast<uint32_t>(folder.size());
        // Too small: nothing written, the size needed with its terminator.
        if (!buffer || bufferLength < length + 1) return length + 1;
        folder.copy(buffer, length);
        buffer[length] = L'\0';
        return length;
    } catch (const std::exception&) {
        return 0;  // GCOVR_EXCL_LINE: only memory exhaustion throws here
    }
}

bool pathFileExists(const std::wstring& path) {
    std::string native;
    if (!toNativePath(path, native)) return false;
    struct stat info;
    return ::stat(native.c_str(), &info) == 0;
}

bool deleteFile(const std::wstring& path) {
    std::string native;
    if (!toNativePath(path, native)) return false;
    // unlink refuses folders, as DeleteFileW does.
    return ::unlink(native.c_str()) == 0;
}

}  // namespace platform
