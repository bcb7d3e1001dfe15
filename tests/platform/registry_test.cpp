#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

const std::wstring kCommandKey = L"SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command";

// The default value as UTF-16 code units without the terminator, or the error.
struct Read {
    long result;
    std::wstring value;
    uint32_t size;
};

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { sandbox.setEnv("ZOVA_REGISTRY", file().string()); }

    void SetUp() override {
#if defined(_WIN32)
        GTEST_SKIP() << "the text-file stand-in for the registry exists on POSIX only";
#endif
    }

    std::filesystem::path file() const { return sandbox.root() / "registry.reg"; }

    void write(const std::string& text) { testsupport::writeFile(file(), text); }

    Read read(const std::wstring& subKey = kCommandKey, uint32_t bufferSize = 260) {
        platform::RegistryKey key = nullptr;
        const long opened = platform::regOpenLocalMachineKey(subKey, key);
        if (opened != platform::kRegistrySuccess) return {opened, L"", 0};
        std::vector<uint8_t> data(bufferSize, 0xEE);
        uint32_t size = bufferSize;
        const long result = platform::regQueryDefaultValue(key, data.data(), size);
        platform::regCloseKey(key);
        Read read{result, L"", size};
        if (result != platform::kRegistrySuccess) {
            // Nothing may be copied when the value does not fit.
            for (uint8_t byte : data) EXPECT_EQ(byte, 0xEE);
            return read;
        }
        EXPECT_EQ(size % 2, 0u);
        EXPECT_GE(size, 2u);
        for (uint32_t i = 0; i + 1 < size; i += 2)
            read.value += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        // Handed out with its terminating NUL, as stored on Windows.
        EXPECT_EQ(read.value.back(), L'\0');
        read.value.pop_back();
        return read;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(RegistryTest, ReadsTheDefaultValueWithItsEscapes) {
    write(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document]\r\n"
        "@=\"Lumaret document\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\r\n"
        "\"Other\"=\"not the default\"\r\n"
        "@=\"\\\"C:\\\\Program Files\\\\Lumaret\\\\Lumaret.exe\\\" \\\"%1\\\"\"\r\n");
    const Read value = read();
    EXPECT_EQ(value.result, platform::kRegistrySuccess);
    EXPECT_EQ(value.value, L"\"C:\\Program Files\\Lumaret\\Lumaret.exe\" \"%1\"");
    EXPECT_EQ(value.size, (value.value.size() + 1) * 2);
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\LMR.Document").value, L"Lumaret document");
}

TEST_F(RegistryTest, KeyNamesMatchWithoutRegardToCase) {
    write(
        "[hkey_local_machine\\software\\CLASSES\\lmr.document\\Shell\\Open\\Command]\n@=\"/opt/lumaret/bin/"
        "lumaret\"\n");
    EXPECT_EQ(read().value, L"/opt/lumaret/bin/lumaret");
}

TEST_F(RegistryTest, MissingKeyOrFileIsFileNotFound) {
    write(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Other\\shell\\open\\command]\n@=\"x\"\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n@=\"x\"\n");
    EXPECT_EQ(read().result, 2);
    sandbox.setEnv("ZOVA_REGISTRY", (sandbox.root() / "none.reg").string());
    EXPECT_EQ(read().result, 2);
}

TEST_F(RegistryTest, KeyWithoutDefaultValueOpensButHasNoValue) {
    write(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n\"Named\"=\"x\"\n"
        "@=dword:00000001\n");
    EXPECT_EQ(read().result, 2);
    // A key that only appears as the parent of another exists as well.
    EXPECT_EQ(read(L"SOFTWARE\\Classes\\LMR.Document").result, 2);
    platform::RegistryKey key = nullptr;
    EXPECT_EQ(platform::regOpenLocalMachineKey(L"SOFTWARE\\Classes", key), platform::kRegistrySuccess);
    platform::regCloseKey(key);
    EXPECT_EQ(platform::regOpenLocalMachineKey(L"SOFTWARE\\Class", key), 2);
}

TEST_F(RegistryTest, ValueMustFitTheBufferWithItsTerminator) {
    // 260 bytes hold 129 units and the terminator.
    const std::vector<std::pair<size_t, long>> cases = {{128, 0}, {129, 0}, {130, 234}, {400, 234}};
    for (const auto& [units, result] : cases) {
        SCOPED_TRACE(units);
        write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n@=\"" +
              std::string(units, 'p') + "\"\n");
        const Read value = read();
        EXPECT_EQ(value.result, result);
        EXPECT_EQ(value.size, (units + 1) * 2);  // what is (or would be) needed
        if (result == 0) {
            EXPECT_EQ(value.value, std::wstring(units, L'p'));
        }
    }
}

TEST_F(RegistryTest, ReadsUtf16FilesAsRegeditWritesThem) {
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
    EXPECT_EQ(read().value, L"\"C:\\Programme\\J\u00fcrgen\\Lumaret.exe\" \"%1\"");
}

TEST_F(RegistryTest, ReadsUtf8FilesWithAndWithoutByteOrderMark) {
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        write(mark +
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
              "@=\"/opt/J\xC3\xBCrgen/lumaret \xF0\x9F\x98\x80\"\n");
        EXPECT_EQ(read().value,
                  std::wstring(L"/opt/J\u00fcrgen/lumaret ") + wchar_t(0xD83D) + wchar_t(0xDE00));
    }
}

TEST_F(RegistryTest, FileThatIsNotTextIsReportedAsDamaged) {
    write(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n@=\"\xFF\xFE\xFD\"\n");
    EXPECT_EQ(read().result, 1009);
}

TEST_F(RegistryTest, MalformedValueLinesAreIgnored) {
    const std::vector<std::string> lines = {"@=\"unterminated", "@=\"text\" trailing", "@=unquoted", "@"};
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n" + line + "\n");
        EXPECT_EQ(read().result, 2);
    }
}

}  // namespace
