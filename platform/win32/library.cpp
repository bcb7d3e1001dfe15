/*
 * Loads a module from a UTF-8 path, looks up its exports and unloads it, carrying the HMODULE
 * inside the opaque LibraryHandle. A failed load fills the error text from the system's message
 * for the last error code. A null handle makes symbol lookup return null and makes freeing report
 * success.
 */
#include "platform/library.h"

#include <windows.h>

namespace platform {
namespace {

std::wstring widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The first call passes no output buffer and only measures how many UTF-16 units are needed.
    // The second call fills a string of exactly that length.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string describe(DWORD code) {
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length && buffer ? std::string(buffer, length) : std::string();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // Trailing CR, LF and blanks were stripped above. When the system has no text for the code,
    // only "error " and the number remain.
    return "error " + std::to_string(code) + (text.empty() ? std::string() : ": " + text);
}

}  // namespace

LibraryHandle loadLibrary(const std::string& path, std::string& error) {
    // Dependencies are looked up beside the module first, as the host does for
    // an add-in folder.
    HMODULE library = LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) error = describe(GetLastError());
    return reinterpret_cast<LibraryHandle>(library);
}

void* librarySymbol(LibraryHandle library, const std::string& name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name.c_str()));
}

bool freeLibrary(LibraryHandle library) {
    return !library || FreeLibrary(reinterpret_cast<HMODULE>(library)) != FALSE;
}

}  // namespace platform
