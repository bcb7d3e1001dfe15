/*
 * Checks how platform::regOpenLocalMachineKey and regQueryDefaultValue open a key below
 * HKEY_LOCAL_MACHINE and copy its default string value out as little-endian UTF-16 bytes. On
 * Windows they run against the machine's real keys; elsewhere they run against a registry export
 * file named by ZOVA_REGISTRY. The helper read opens a key, queries into a buffer pre-filled with
 * 0xEE, closes the key and rebuilds the bytes into a wstring, so each test compares status, text
 * and reported size. RegistryTest writes values through setString, which on POSIX keeps a map of
 * keys and rewrites the whole file after each change. RegistryFileTest instead writes raw file
 * text to probe how encodings, escapes, case and malformed lines are parsed.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/utf16.h"
#include "tests/support/sandbox.h"
#include "tests/support/win32_registry.h"

namespace {

// The full key path RegistryFileTest's files spell after the HKEY_LOCAL_MACHINE prefix, kept apart
// from RegistryTest's own root.
const std::wstring kCommandKey = L"SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command";

// A value as stored: UTF-16 code units, its terminating NUL included; or the
// error.
struct Read {
    // Status of whichever step failed, the open or the query; after a failed open the other two
    // fields stay empty and zero.
    long result;
    std::wstring stored;
    // The byte count regQueryDefaultValue wrote back through its in/out size argument: the bytes
    // copied on success, and the bytes the value needs when it did not fit.
    uint32_t size;
};

// Appends one L'\0' so that an expected text compares equal to stored, which keeps the terminator
// the reader copied.
std::wstring terminated(const std::wstring& text) { return text + L'\0'; }

// The default of 260 bytes is what ValueMustFitTheBufferWithItsTerminator sizes its cases against:
// room for 130 UTF-16 units.
Read read(const std::wstring& subKey, uint32_t bufferSize = 260) {
    platform::RegistryKey key = nullptr;
    const long opened = platform::regOpenLocalMachineKey(subKey, key);
    if (opened != platform::kRegistrySuccess) return {opened, L"", 0};
    // The 0xEE filler lets the failure branch below check that not a single byte was copied on
    // POSIX.
    std::vector<uint8_t> data(bufferSize, 0xEE);
    // size goes in as the buffer's capacity and comes back as the number of bytes the value has or
    // needs.
    uint32_t size = bufferSize;
    const long result = platform::regQueryDefaultValue(key, data.data(), size);
    // The key is closed before the result is inspected, so every successful open here is paired
    // with exactly one close, on the failure return as well.
    platform::regCloseKey(key);
    Read read{result, L"", size};
    if (result != platform::kRegistrySuccess) {
#ifndef _WIN32
        // The stand-in copies nothing when the value does not fit; Windows
        // leaves the buffer undefined then.
        for (uint8_t byte : data) EXPECT_EQ(byte, 0xEE);
#endif
        return read;
    }
    // The count must be a whole number of two-byte units and no more than the buffer held.
    EXPECT_EQ(size % 2, 0u);
    EXPECT_LE(size, bufferSize);
    // Rebuilds each unit with the low byte first. Stopping at size means the 0xEE filler past the
    // value is never read; with size 6, the units come from bytes 0-1, 2-3 and 4-5.
    for (uint32_t i = 0; i + 1 < size; i += 2)
        read.stored += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    return read;
}

// What the registry reader does on every platform, against keys of the tests'
// own: in the registry file named by "ZOVA_REGISTRY" on POSIX, in the
// machine's registry on Windows - there only inside a throw-away machine, and
// every key written is deleted again at the end of the test.
class RegistryTest : public ::testing::Test {
protected:
    // Root of every key this fixture writes; kCommand lies three levels below it, and some tests
    // read kRoot itself.
    static inline const std::wstring kRoot = L"SOFTWARE\\Classes\\ZOVA.RegistryTest";
    static inline const std::wstring kCommand = kRoot + L"\\shell\\open\\command";

    // Runs before SetUp, so on POSIX the reader looks at the sandbox's registry.reg from the first
    // step on; this fixture writes that file only in setString.
    RegistryTest() { sandbox.setEnv("ZOVA_REGISTRY", (sandbox.root() / "registry.reg").string()); }

    void SetUp() override {
#ifdef _WIN32
        // On Windows these tests change the machine's real registry, so they are skipped unless
        // the helper allows it, and scratch then stays empty.
        if (!testsupport::mayWriteLocalMachineRegistry())
            GTEST_SKIP()
                << "writes HKEY_LOCAL_MACHINE: only with ZOVA_TESTS_MAY_WRITE_REGISTRY=1 in a throw-away "
                   "machine";
        // Constructed only after the skip check, so a skipped test creates no key.
        scratch.emplace(kRoot);
#endif
    }

    // `below` is relative to kRoot; "" names the default value.
    void setString(const std::wstring& below, const std::wstring& name, const std::wstring& text) {
#ifdef _WIN32
        scratch->setString(below, name, text);
#else
        // The map holds the complete state: setting a name again overwrites it, and the whole file
        // is rewritten so that each read sees every value set so far.
        keys[below][name] = text;
        rewriteFile();
#endif
    }

    testsupport::Sandbox sandbox;
#ifdef _WIN32
    std::optional<testsupport::ScratchLocalMachineKey> scratch;
#endif

private:
#ifndef _WIN32
    // regedit's quoting of a name or a value.
    static std::string quoted(const std::wstring& text) {
        // Converted to UTF-8 first, so non-ASCII characters reach the file as multi-byte
        // sequences. Only a backslash or a double quote gets a backslash in front; a\b becomes
        // "a\\b", quotes included.
        std::string escaped;
        for (char c : platform::utf16ToUtf8(text)) {
            if (c == '\\' || c == '"') escaped += '\\';
            escaped += c;
        }
        return "\"" + escaped + "\"";
    }

    void rewriteFile() {
        std::string text = "Windows Registry Editor Version 5.00\n";
        // std::map orders keys by name, so kRoot's own section (below == L"") comes first, and the
        // file depends only on what was set, not on the order of the calls.
        for (const auto& [below, values] : keys) {
            text += "\n[HKEY_LOCAL_MACHINE\\" +
                    platform::utf16ToUtf8(below.empty() ? kRoot : kRoot + L"\\" + below) + "]\n";
            for (const auto& [name, value] : values)
                text += (name.empty() ? "@" : quoted(name)) + "=" + quoted(value) + "\n";
        }
        testsupport::writeFile(sandbox.root() / "registry.reg", text);
    }

    // Key (below kRoot) -> value name -> text.
    std::map<std::wstring, std::map<std::wstring, std::wstring>> keys;
#endif
};

// A named value and kRoot's own default sit next to the command's default, so the read must return
// the default of exactly the key it opened.
TEST_F(RegistryTest, ReadsTheDefaultValueWithItsTerminator) {
    setString(L"", L"", L"Lumaret document");
    setString(L"shell\\open\\command", L"Other", L"not the default");
    setString(L"shell\\open\\command", L"", L"\"C:\\Program Files\\Lumaret\\Lumaret.exe\" \"%1\"");

    const Read value = read(kCommand);
    EXPECT_EQ(value.result, platform::kRegistrySuccess);
    EXPECT_EQ(value.stored, terminated(L"\"C:\\Program Files\\Lumaret\\Lumaret.exe\" \"%1\""));
    // The reported size covers every unit handed back, the terminator included, at two bytes each.
    EXPECT_EQ(value.size, value.stored.size() * 2);
    EXPECT_EQ(read(kRoot).stored, terminated(L"Lumaret document"));
}

// Both spellings differ from kRoot only in ASCII case. The second opens the root, which on POSIX
// exists only as a parent of the command key.
TEST_F(RegistryTest, KeyNamesMatchWithoutRegardToCase) {
    setString(L"shell\\open\\command", L"", L"/opt/lumaret/bin/lumaret");
    for (const std::wstring key : {L"software\\classes\\zova.registrytest\\SHELL\\Open\\command",
                                   L"SOFTWARE\\CLASSES\\ZOVA.REGISTRYTEST"}) {
        SCOPED_TRACE(platform::utf16ToUtf8(key));
        platform::RegistryKey opened = nullptr;
        EXPECT_EQ(platform::regOpenLocalMachineKey(key, opened), platform::kRegistrySuccess);
        platform::regCloseKey(opened);
    }
    EXPECT_EQ(read(L"Software\\Classes\\zova.RegistryTest\\shell\\OPEN\\Command").stored,
              terminated(L"/opt/lumaret/bin/lumaret"));
}

// Three near misses: a sibling of open, a child of the command key, and a root name one letter
// short, which must not match as a prefix. Each must give 2.
TEST_F(RegistryTest, MissingKeyIsFileNotFound) {
    setString(L"shell\\open\\command", L"", L"x");
    const std::wstring missing[] = {kRoot + L"\\shell\\edit\\command",
                                    kRoot + L"\\shell\\open\\command\\more",
                                    L"SOFTWARE\\Classes\\ZOVA.RegistryTes\\shell\\open\\command"};
    for (const std::wstring& key : missing) {
        SCOPED_TRACE(platform::utf16ToUtf8(key));
        EXPECT_EQ(read(key).result, 2);
    }
}

// The key exists but holds only a named value, so the open succeeds and the default query gives 2;
// read reports the same number whichever of its steps fails.
TEST_F(RegistryTest, KeyWithoutDefaultValueOpensButHasNoValue) {
    setString(L"shell\\open\\command", L"Named", L"x");
    EXPECT_EQ(read(kCommand).result, 2);
    // A key that only appears as the parent of another exists as well.
    EXPECT_EQ(read(kRoot).result, 2);
    platform::RegistryKey key = nullptr;
    // kRoot\shell exists only as a step on the path. kRoot\she is a prefix of it by characters but
    // not by name, so it must not open.
    EXPECT_EQ(platform::regOpenLocalMachineKey(kRoot + L"\\shell", key), platform::kRegistrySuccess);
    platform::regCloseKey(key);
    EXPECT_EQ(platform::regOpenLocalMachineKey(kRoot + L"\\she", key), 2);
}

TEST_F(RegistryTest, ValueMustFitTheBufferWithItsTerminator) {
    // 260 bytes hold 129 units and the terminator.
    const std::vector<std::pair<size_t, long>> cases = {{0, 0}, {128, 0}, {129, 0}, {130, 234}, {400, 234}};
    // 129 units need (129 + 1) * 2 = 260 bytes and fit exactly; 130 units need 262 and give 234.
    // size reports the need in both outcomes, and 0 units still store the 2-byte terminator.
    for (const auto& [units, result] : cases) {
        SCOPED_TRACE(units);
        setString(L"shell\\open\\command", L"", std::wstring(units, L'p'));
        const Read value = read(kCommand);
        EXPECT_EQ(value.result, result);
        EXPECT_EQ(value.size, (units + 1) * 2);  // what is (or would be) needed
        if (result == 0) {
            EXPECT_EQ(value.stored, terminated(std::wstring(units, L'p')));
        }
    }
}

TEST_F(RegistryTest, WithoutABufferTheSizeNeededIsTold) {
    // How a caller learns what to allocate: no buffer, success, and the size
    // of the value with its terminator.
    for (const size_t units : {size_t{0}, size_t{129}, size_t{400}}) {
        SCOPED_TRACE(units);
        setString(L"shell\\open\\command", L"", std::wstring(units, L'p'));
        platform::RegistryKey key = nullptr;
        ASSERT_EQ(platform::regOpenLocalMachineKey(kCommand, key), platform::kRegistrySuccess);
        // 7 is odd, so it cannot equal any (units + 1) * 2; the check therefore proves the size
        // was written. With a null buffer even 400 units, which would not fit 260 bytes, give
        // success.
        uint32_t size = 7;
        EXPECT_EQ(platform::regQueryDefaultValue(key, nullptr, size), platform::kRegistrySuccess);
        platform::regCloseKey(key);
        EXPECT_EQ(size, (units + 1) * 2);
    }
}

// Mixes a Latin letter with diaeresis, a CJK character and a surrogate pair at the end; on POSIX
// the text passes through UTF-8 in the file and must come back as the same units.
TEST_F(RegistryTest, NonAsciiValueArrivesAsUtf16) {
    const std::wstring text = std::wstring(L"\"C:\\Programme\\J\u00fcrgen \u6e29\\Lumaret.exe\" \"%1\" ") +
                              wchar_t(0xD83D) + wchar_t(0xDE00);
    setString(L"shell\\open\\command", L"", text);
    EXPECT_EQ(read(kCommand).stored, terminated(text));
}

#ifdef _WIN32
// Windows stores a string value as the writer handed it over, terminator or
// not. The reader hands back the text intact and nothing after it; whether a
// terminator is added where there is room differs between implementations.
TEST_F(RegistryTest, ValueStoredWithoutTerminatorReadsIntact) {
    // Either outcome is accepted, but size must match exactly what was handed back, at two bytes
    // per unit returned.
    for (const size_t units : {1, 64, 128}) {
        SCOPED_TRACE(units);
        const std::wstring text(units, L'q');
        scratch->setString(L"shell\\open\\command", L"", text, false);
        const Read value = read(kCommand);
        ASSERT_EQ(value.result, platform::kRegistrySuccess);
        EXPECT_TRUE(value.stored == text || value.stored == terminated(text)) << value.stored.size();
        EXPECT_EQ(value.size, value.stored.size() * 2);
    }
    // 131 units are 262 bytes even without a terminator, so they cannot fit 260 bytes in either
    // implementation, and the need reported is at least those 262.
    scratch->setString(L"shell\\open\\command", L"", std::wstring(131, L'q'), false);
    const Read tooLong = read(kCommand);
    EXPECT_EQ(tooLong.result, 234);
    EXPECT_GE(tooLong.size, 262u);
}
#endif

#ifndef _WIN32
// The file that stands in for the registry on POSIX: regedit's format.
class RegistryFileTest : public ::testing::Test {
protected:
    // ZOVA_REGISTRY is pointed at file() before any test writes it, so a test that writes nothing
    // finds no file.
    RegistryFileTest() { sandbox.setEnv("ZOVA_REGISTRY", file().string()); }

    std::filesystem::path file() const { return sandbox.root() / "registry.reg"; }
    void write(const std::string& text) { testsupport::writeFile(file(), text); }

    testsupport::Sandbox sandbox;
};

TEST_F(RegistryFileTest, ReadsTheDefaultValueWithItsEscapes) {
    write(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document]\r\n"
        "@=\"Lumaret document\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\r\n"
        "\"Other\"=\"not the default\"\r\n"
        "@=\"\\\"C:\\\\Program Files\\\\Lumaret\\\\Lumaret.exe\\\" \\\"%1\\\"\"\r\n");
    const Read value = read(kCommandKey);
    EXPECT_EQ(value.result, platform::kRegistrySuccess);
    EXPECT_EQ(value.stored, terminated(L"\"C:\\Program Files\\Lumaret\\Lumaret.exe\" \"%1\""));
    EXPECT_EQ(value.size, value.stored.size() * 2);
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\LMR.Document").stored, terminated(L"Lumaret document"));
}

// The root and every key step differ in case from kCommandKey, and the file has no header line,
// which the reader must therefore not require.
TEST_F(RegistryFileTest, KeyLinesMatchWithoutRegardToCase) {
    write(
        "[hkey_local_machine\\software\\CLASSES\\lmr.document\\Shell\\Open\\Command]\n@=\"/opt/lumaret/bin/"
        "lumaret\"\n");
    EXPECT_EQ(read(kCommandKey).stored, terminated(L"/opt/lumaret/bin/lumaret"));
}

// Two near matches: the same root with another class, and the right path under HKEY_CURRENT_USER.
// A file that was never written must also give 2, not another error.
TEST_F(RegistryFileTest, KeyOfAnotherRootOrNoFileIsFileNotFound) {
    write(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Other\\shell\\open\\command]\n@=\"x\"\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n@=\"x\"\n");
    EXPECT_EQ(read(kCommandKey).result, 2);
    sandbox.setEnv("ZOVA_REGISTRY", (sandbox.root() / "none.reg").string());
    EXPECT_EQ(read(kCommandKey).result, 2);
}

// A dword entry is not quoted text, so the default counts as absent and gives the same 2 as a
// missing value.
TEST_F(RegistryFileTest, DefaultValueNotWrittenAsTextIsNoValue) {
    write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n@=dword:00000001\n");
    EXPECT_EQ(read(kCommandKey).result, 2);
}

// Hand-built UTF-16LE: the FF FE byte-order mark, then each unit low byte first. Every character
// here is below 0x10000, so each wchar_t is one unit whatever wchar_t's width.
TEST_F(RegistryFileTest, ReadsUtf16FilesAsRegeditWritesThem) {
    const std::wstring text =
        L"Windows Registry Editor Version 5.00\r\n\r\n"
        L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\r\n"
        L"@=\"\\\"C:\\\\Programme\\\\J\u00fcrgen\\\\Lumaret.exe\\\" \\\"%1\\\"\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    write(bytes);
    EXPECT_EQ(read(kCommandKey).stored, terminated(L"\"C:\\Programme\\J\u00fcrgen\\Lumaret.exe\" \"%1\""));
}

// The escapes form a two-byte and a four-byte UTF-8 sequence, and the four-byte one must become a
// surrogate pair. The EF BB BF mark must be skipped, not read as part of the key line.
TEST_F(RegistryFileTest, ReadsUtf8FilesWithAndWithoutByteOrderMark) {
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        write(mark +
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
              "@=\"/opt/J\xC3\xBCrgen/lumaret \xF0\x9F\x98\x80\"\n");
        EXPECT_EQ(read(kCommandKey).stored,
                  terminated(std::wstring(L"/opt/J\u00fcrgen/lumaret ") + wchar_t(0xD83D) + wchar_t(0xDE00)));
    }
}

TEST_F(RegistryFileTest, FileThatIsNotTextIsReportedAsDamaged) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n";
    // UTF-16LE of the key line, after its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    // Appends a zero byte to each ASCII byte, making a little-endian unit; std::string{c, '\0'} is
    // a list of two chars.
    for (const char c : key) utf16 += std::string{c, '\0'};
    const std::vector<std::pair<const char*, std::string>> files = {
        {"not UTF-8", key + "@=\"\xFF\xFE\xFD\"\n"},
        {"UTF-16 cut in a unit", utf16 + "@"},
        {"UTF-16 with a lone surrogate", utf16 + std::string("\x00\xD8\n\0", 4)},
        {"half a byte-order mark", "\xFF" + key},
    };
    // Each file is damaged as a whole and must give 1009 rather than a missing key: invalid UTF-8
    // in a value, an odd byte count, a high surrogate followed by a newline, and a byte-order mark
    // that stops halfway.
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        write(bytes);
        EXPECT_EQ(read(kCommandKey).result, 1009);
    }
}

// Without ZOVA_REGISTRY (or with it empty) the file lives in the user's
// configuration folder; without a home folder there is no registry at all.
TEST_F(RegistryFileTest, FileInTheHomeFolderUnlessNamed) {
    const auto home = sandbox.root() / "home";
    std::filesystem::create_directories(home / ".config" / "zova");
    testsupport::writeFile(home / ".config" / "zova" / "registry.reg",
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
                           "@=\"/opt/lumaret/bin/lumaret\"\n");
    write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n@=\"named\"\n");
    struct Case {
        const char* name;
        std::optional<std::string> registry, home;
        long result;
        std::wstring value;
    };
    // The two files hold different values, so the text read shows which file was used: a non-empty
    // ZOVA_REGISTRY wins, unset or empty falls back to HOME's .config/zova/registry.reg, and
    // without a usable HOME the read gives 2.
    const std::vector<Case> cases = {
        {"named", file().string(), home.string(), 0, L"named"},
        {"unset", std::nullopt, home.string(), 0, L"/opt/lumaret/bin/lumaret"},
        {"empty", "", home.string(), 0, L"/opt/lumaret/bin/lumaret"},
        {"no home", std::nullopt, std::nullopt, 2, L""},
        {"empty home", "", "", 2, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.setEnv("ZOVA_REGISTRY", c.registry);
        sandbox.setEnv("HOME", c.home);
        const Read value = read(kCommandKey);
        EXPECT_EQ(value.result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(value.stored, terminated(c.value));
        }
    }
}

TEST_F(RegistryFileTest, MalformedValueLinesAreIgnored) {
    const std::vector<std::string> lines = {
        "@=\"unterminated", "@=\"text\" trailing", "@=unquoted", "@", "@x=\"text\"", "@=", "@=\"ends in \\"};
    // Each line breaks the value syntax a different way: no closing quote, text after it, no
    // quotes, no =, a name after @, no value, and a closing quote escaped by the backslash before
    // it.
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n" + line + "\n");
        EXPECT_EQ(read(kCommandKey).result, 2);
    }
}
// Only \\ and \" are escapes; any other backslash is part of the text, as in
// a Windows path.
TEST_F(RegistryFileTest, OtherBackslashesAreKept) {
    write(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
        "@=\"C:\\Lumaret\\bin\\lumaret.exe \\\"%1\\\"\"\n");
    // \L, \b and \l survive as a backslash plus a letter, while \" becomes a plain quote.
    EXPECT_EQ(read(kCommandKey).stored, terminated(L"C:\\Lumaret\\bin\\lumaret.exe \"%1\""));
}

// Case is folded for ASCII letters only; other characters must match as they are.
TEST_F(RegistryFileTest, KeyNamesBeyondAsciiLettersMatchExactly) {
    // The file spells the class in UTF-8. ~ and ^ differ by the same 0x20 bit that separates ASCII
    // cases, so folding by that bit alone would wrongly match them.
    write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\J\xC3\xBCrgen~Doc\\shell\\open\\command]\n@=\"x\"\n");
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\j\u00fcrgen~doc\\shell\\open\\command").result, 0);
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\J\u00dcrgen~Doc\\shell\\open\\command").result, 2);
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\J\u00fcrgen^Doc\\shell\\open\\command").result, 2);
}

// A key line without its closing bracket opens no key.
// A subkey of a key whose name differs only in its last letter makes no
// parent of the key asked for.
TEST_F(RegistryFileTest, SubkeyOfAKeyWithAnotherNameIsNoParent) {
    // The class differs from kCommandKey's only in its last letter. The file's own class opens as
    // a parent but has no default, hence 2 from read.
    write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.DocumenX\\shell\\open\\command]\n@=\"x\"\n");
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\LMR.Document").result, 2);
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\LMR.DocumenX").result, 2);
    platform::RegistryKey key = nullptr;
    EXPECT_EQ(platform::regOpenLocalMachineKey(L"SOFTWARE\\Classes\\LMR.DocumenX", key), 0);
    platform::regCloseKey(key);
}

TEST_F(RegistryFileTest, UnclosedKeyLineIsNoKey) {
    // Without its ] the line is no key line, so the @ line after it belongs to no key.
    write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command\n@=\"x\"\n");
    EXPECT_EQ(read(kCommandKey).result, 2);
}

TEST_F(RegistryFileTest, NoKeyHasNoValue) {
    uint32_t size = 8;
    uint8_t data[8] = {};
    // A null key with a real buffer gives 6, and regCloseKey must accept a null key as well.
    EXPECT_EQ(platform::regQueryDefaultValue(nullptr, data, size), 6);
    platform::regCloseKey(nullptr);
}
#endif

}  // namespace
