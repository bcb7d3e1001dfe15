// Writing HKEY_LOCAL_MACHINE from tests on Windows, where the registry reader
// and the send command read the machine's real registry. A test may write
// there only inside a throw-away machine (script/windows-test's fresh Wine
// prefix), which the runner declares by setting
// "ZOVA_TESTS_MAY_WRITE_REGISTRY" to "1"; elsewhere those tests skip.
// Compiled into the test programs on Windows only; this header stays free of
// <windows.h> so that tests for every platform can name it. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// "ZOVA_TESTS_MAY_WRITE_REGISTRY" is "1".
bool mayWriteLocalMachineRegistry();

// One key under HKEY_LOCAL_MACHINE that a test owns for its lifetime. The
// keys on its path that do not exist yet are made on the first write; the
// destructor deletes the highest of them with everything below it, so the
// machine is left as it was found. A key that exists already belongs to
// somebody else (or to a test that crashed): the constructor throws
// std::runtime_error rather than write over it or delete it.
class ScratchLocalMachineKey {
public:
    // `root`: backslash-separated path below HKEY_LOCAL_MACHINE.
    explicit ScratchLocalMachineKey(std::wstring root);
    ~ScratchLocalMachineKey();
    ScratchLocalMachineKey(const ScratchLocalMachineKey&) = delete;
    ScratchLocalMachineKey& operator=(const ScratchLocalMachineKey&) = delete;

    // `below` names a key relative to the root ("" for the root itself); it
    // is made when missing. Every call throws std::runtime_error on failure.

    // A key with no values.
    void create(const std::wstring& below);
    // A REG_SZ value ("" names the default value), stored with its
    // terminating NUL or, when `terminated` is false, without one - which the
    // registry accepts and readers must cope with.
    void setString(const std::wstring& below, const std::wstring& name, const std::wstring& text,
                   bool terminated = true);
    void setDword(const std::wstring& below, const std::wstring& name, uint32_t value);

private:
    std::wstring path(const std::wstring& below) const;

    std::wstring root_;
    // The first key on the root's path that did not exist: what to delete.
    std::wstring highestMade_;
};

}  // namespace testsupport
