/*
 * Wraps the Win32 registry calls that tests make under HKEY_LOCAL_MACHINE. check turns any status
 * other than ERROR_SUCCESS into std::runtime_error naming the full path. WritableKey opens or
 * creates a key with set-value access and closes it when it leaves scope. ScratchLocalMachineKey
 * finds its first missing key once, in the constructor. Each write then creates the missing keys
 * through a fresh WritableKey, and the destructor deletes that first missing key's tree.
 */
#include "tests/support/win32_registry.h"

#include <windows.h>

#include <stdexcept>
#include <utility>

#include "platform/common/utf16.h"
#include "platform/environment.h"

namespace testsupport {

namespace {

std::string describe(const std::wstring& path) {
    return "HKEY_LOCAL_MACHINE\\" + platform::utf16ToUtf8(path);
}

void check(LSTATUS result, const char* what, const std::wstring& path) {
    if (result != ERROR_SUCCESS)
        throw std::runtime_error(std::string(what) + " " + describe(path) + " failed with error " +
                                 std::to_string(result));
}

bool exists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// An open key, closed on every way out.
class WritableKey {
public:
    explicit WritableKey(const std::wstring& path) {
        check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, &key_, nullptr),
              "creating", path);
    }
    ~WritableKey() { RegCloseKey(key_); }
    WritableKey(const WritableKey&) = delete;
    WritableKey& operator=(const WritableKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

bool mayWriteLocalMachineRegistry() {
    std::string value;
    // Only exactly "1" counts; an unset variable or any other text answers false.
    return platform::readEnvironmentA("ZOVA_TESTS_MAY_WRITE_REGISTRY", value) && value == "1";
}

ScratchLocalMachineKey::ScratchLocalMachineKey(std::wstring root) : root_(std::move(root)) {
    // Walk down the path: the first missing key is the one this test makes,
    // and the one it deletes again.
    for (size_t end = 0; end != std::wstring::npos;) {
        // For "Software\A\B" the search from index 1 stops at the first backslash, giving
        // "Software", then "Software\A". After that find returns npos and substr takes the whole
        // root, so the loop ends once the root itself has been checked.
        end = root_.find(L'\\', end + 1);
        const std::wstring prefix = root_.substr(0, end);
        if (!exists(prefix)) {
            highestMade_ = prefix;
            return;
        }
    }
    // Reached only when every prefix, the root included, already exists, so there is no key that
    // this object made and could delete.
    throw std::runtime_error(describe(root_) +
                             " exists already; a test writes only keys that nothing else has registered");
}

ScratchLocalMachineKey::~ScratchLocalMachineKey() {
    // Not found when the test never wrote anything.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, highestMade_.c_str());
}

std::wstring ScratchLocalMachineKey::path(const std::wstring& below) const {
    return below.empty() ? root_ : root_ + L"\\" + below;
}

// Making the key is the whole job; it is closed again when this call returns.
void ScratchLocalMachineKey::create(const std::wstring& below) { WritableKey key(path(below)); }

void ScratchLocalMachineKey::setString(const std::wstring& below, const std::wstring& name,
                                       const std::wstring& text, bool terminated) {
    const std::wstring where = path(below);
    WritableKey key(where);
    // With `terminated`, the NUL that c_str() places after the text is counted too: "abc" gives (3
    // + 1) * 2 = 8 bytes, or 6 bytes without it.
    const DWORD bytes = static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    check(RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         bytes),
          "setting a value of", where);
}

void ScratchLocalMachineKey::setDword(const std::wstring& below, const std::wstring& name, uint32_t value) {
    const std::wstring where = path(below);
    WritableKey key(where);
    const DWORD data = value;
    check(RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                         sizeof data),
          "setting a value of", where);
}

}  // namespace testsupport
