// Whole-file I/O on Windows: one handle per call, shared so that the user may
// read, move or delete the file while it is open.
#include "platform/file_io.h"

#include <windows.h>

#include <limits>

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openFile(const NativeString& path, DWORD access, DWORD disposition) {
    // An embedded NUL would silently name another file.
    if (path.empty() || path.find(L'\0') != NativeString::npos) return INVALID_HANDLE_VALUE;
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool writeAll(HANDLE file, const char* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < 0x40000000u ? size : 0x40000000u);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

bool appendText(const NativeString& path, const char* text, size_t size) {
    // Text mode, as the C runtime's streams store it: LF becomes CR LF.
    std::string translated;
    translated.reserve(size + 8);
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') translated += '\r';
        translated += text[i];
    }
    // Append access alone: every write lands at the end of the file, whoever
    // else writes to it. A folder does not open without backup semantics.
    const HANDLE file = openFile(path, FILE_APPEND_DATA, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = writeAll(file, translated.data(), translated.size());
    return CloseHandle(file) != 0 && written;
}

bool readWholeFile(const NativeString& path, std::vector<char>& bytes) {
    bytes.clear();
    const HANDLE file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) >= std::numeric_limits<DWORD>::max()) {
        CloseHandle(file);
        return false;
    }
    // One byte more than the size: a read that fills it all shows that the
    // file grew meanwhile, and the loop reads on.
    size_t capacity = static_cast<size_t>(size.QuadPart) + 1;
    bytes.resize(capacity);
    size_t filled = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + filled, static_cast<DWORD>(capacity - filled), &got, nullptr)) {
            CloseHandle(file);
            bytes.clear();
            return false;
        }
        filled += got;
        if (got == 0 || filled < capacity) break;
        capacity *= 2;
        bytes.resize(capacity);
    }
    CloseHandle(file);
    bytes.resize(filled);
    return true;
}

bool writeWholeFile(const NativeString& path, const char* data, size_t size) {
    const HANDLE file = openFile(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = writeAll(file, data, size);
    return CloseHandle(file) != 0 && written;
}

bool removeFile(const NativeString& path) {
    if (path.empty() || path.find(L'\0') != NativeString::npos) return false;
    return DeleteFileW(path.c_str()) != 0;
}

}  // namespace platform
