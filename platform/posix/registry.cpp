// The local-machine registry on POSIX: a text file in the regedit export
// format, read afresh on every open so that edits apply at once.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Classes\X\shell\open\command]
//   @="\"/opt/x/bin/x\" \"%1\""
//
// Only default values written as strings ("@=" and a quoted text with \\ and
// \" escapes) are understood; other lines are ignored. Key names match without
// regard to ASCII case, as Windows matches them. The file may be UTF-8 (with or
// without a byte-order mark) or UTF-16LE with its byte-order mark, as regedit
// writes it.
#include "platform/registry.h"

#include <cstdint>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/common/utf16.h"
#include "platform/environment.h"

namespace platform {

namespace {

constexpr long kFileNotFound = 2;    // ERROR_FILE_NOT_FOUND
constexpr long kInvalidHandle = 6;   // ERROR_INVALID_HANDLE
constexpr long kMoreData = 234;      // ERROR_MORE_DATA
constexpr long kBadDatabase = 1009;  // ERROR_BADDB: the file cannot be decoded

const std::wstring kRoot = L"HKEY_LOCAL_MACHINE\\";

// What an open key stands for: its default value, if it has one.
struct OpenKey {
    std::optional<std::wstring> defaultValue;
};

std::string registryFilePath() {
    std::string path;
    if (readEnvironmentA("ZOVA_REGISTRY", path) && !path.empty()) return path;
    std::string home;
    if (readEnvironmentA("HOME", home) && !home.empty()) return home + "/.config/zova/registry.reg";
    return std::string();
}

wchar_t foldCase(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool sameKey(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

// `key` lies below `parent` (a key line for a subkey implies its parents).
bool isBelow(const std::wstring& key, const std::wstring& parent) {
    return key.size() > parent.size() && key[parent.size()] == L'\\' &&
           sameKey(key.substr(0, parent.size()), parent);
}

std::wstring trim(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos) return std::wstring();
    const size_t last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole file as UTF-16; throws when it cannot be decoded.
std::wstring decodeFile(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (bytes.size() % 2 != 0) throw std::range_error("bad conversion");
        std::wstring text;
        text.reserve(bytes.size() / 2 - 1);
        for (size_t i = 2; i < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        utf16ToUtf8(text);  // rejects lone surrogates
        return text;
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return utf8ToUtf16(bytes.substr(3));
    return utf8ToUtf16(bytes);
}

// The text of `@="..."`, or nothing when the line is not a string default.
std::optional<std::wstring> parseDefaultValue(const std::wstring& line) {
    // GCOVR_EXCL_BR_START: the reader skips empty lines before
    if (line.empty() || line[0] != L'@') return std::nullopt;
    // GCOVR_EXCL_BR_STOP
    const std::wstring rest = trim(line.substr(1));
    if (rest.empty() || rest[0] != L'=') return std::nullopt;
    const std::wstring quoted = trim(rest.substr(1));
    if (quoted.size() < 2 || quoted.front() != L'"') return std::nullopt;
    std::wstring value;
    for (size_t i = 1; i < quoted.size(); ++i) {
        const wchar_t c = quoted[i];
        if (c == L'"') {
            // The closing quote must end the line.
            if (i + 1 != quoted.size()) return std::nullopt;
            return value;
        }
        if (c == L'\\' && i + 1 < quoted.size() && (quoted[i + 1] == L'\\' || quoted[i + 1] == L'"')) {
            value += quoted[++i];
        } else {
            value += c;
        }
    }
    return std::nullopt;  // unterminated
}

// Looks `subKey` up in the file: kRegistrySuccess and the key's default value,
// or an error code.
long findKey(const std::wstring& subKey, OpenKey& found) {
    const std::string path = registryFilePath();
    if (path.empty()) return kFileNotFound;
    std::ifstream in(path, std::ios::binary);
    if (!in) return kFileNotFound;
    std::ostringstream content;
    content << in.rdbuf();

    std::wstring text;
    try {
        text = decodeFile(content.str());
    } catch (const std::exception&) {
        return kBadDatabase;
    }

    const std::wstring wanted = kRoot + subKey;
    bool exists = false;
    bool inWanted = false;
    std::wistringstream lines(text);
    std::wstring raw;
    while (std::getline(lines, raw)) {
        const std::wstring line = trim(raw);
        if (line.empty() || line[0] == L';') continue;
        if (line.front() == L'[' && line.back() == L']') {
            const std::wstring name = line.substr(1, line.size() - 2);
            inWanted = sameKey(name, wanted);
            if (inWanted || isBelow(name, wanted)) exists = true;
            continue;
        }
        if (inWanted) {
            if (auto value = parseDefaultValue(line)) found.defaultValue = std::move(value);
        }
    }
    return exists ? kRegistrySuccess : kFileNotFound;
}

}  // namespace

long regOpenLocalMachineKey(const std::wstring& subKey, RegistryKey& key) {
    try {
        OpenKey found;
        const long result = findKey(subKey, found);
        if (result != kRegistrySuccess) return result;
        key = new OpenKey(std::move(found));
        return kRegistrySuccess;
    } catch (const std::exception&) {
        return kBadDatabase;  // GCOVR_EXCL_LINE: only memory exhaustion throws here
    }
}

long regQueryDefaultValue(RegistryKey key, uint8_t* data, uint32_t& size) {
    if (!key) return kInvalidHandle;
    const OpenKey& open = *static_cast<const OpenKey*>(key);
    if (!open.defaultValue) return kFileNotFound;
    // As stored on Windows: UTF-16LE with the terminating NUL.
    const std::wstring& value = *open.defaultValue;
    const uint64_t needed = (static_cast<uint64_t>(value.size()) + 1) * 2;
    // GCOVR_EXCL_BR_START: a value of 2^31 characters does not fit in memory here
    if (needed > UINT32_MAX) return kMoreData;
    // GCOVR_EXCL_BR_STOP
    if (!data) {
        size = static_cast<uint32_t>(needed);
        return kRegistrySuccess;
    }
    if (needed > size) {
        // Nothing copied; `size` tells what would have been needed.
        size = static_cast<uint32_t>(needed);
        return kMoreData;
    }
    for (size_t i = 0; i <= value.size(); ++i) {
        const uint32_t unit = i < value.size() ? static_cast<uint32_t>(value[i]) : 0;
        data[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        data[2 * i + 1] = static_cast<uint8_t>((unit >> 8) & 0xFF);
    }
    size = static_cast<uint32_t>(needed);
    return kRegistrySuccess;
}

void regCloseKey(RegistryKey key) { delete static_cast<OpenKey*>(key); }

}  // namespace platform
