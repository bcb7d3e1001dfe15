// From the registry's default value to the program the shell starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "start_command.h"

namespace {

TEST(StartCommand, ProgramAndFolderFromTheStartCommand) {
    struct Case {
        std::wstring command;
        std::wstring file;
        std::wstring folder;
    };
    const Case cases[] = {
        // quoted program and quoted placeholder: the placeholder is dropped
        {L"\"C:\\Program Files\\Quelvar\\Lumaret.exe\" \"%1\"", L"Lumaret.exe", L"C:\\Program Files\\Quelvar"},
        // no quotes: everything, placeholder included, is the program path
        {L"C:\\Lumaret\\Lumaret.exe %1", L"Lumaret.exe %1", L"C:\\Lumaret"},
        // no backslash (a POSIX command): file and folder are the whole path
        {L"\"/opt/quelvar/bin/lumaret\" \"%1\"", L"/opt/quelvar/bin/lumaret", L"/opt/quelvar/bin/lumaret"},
        {L"/opt/quelvar/bin/lumaret", L"/opt/quelvar/bin/lumaret", L"/opt/quelvar/bin/lumaret"},
        {L"", L"", L""},
        // only an opening quote: the rest is taken
        {L"\"C:\\Lumaret\\Lumaret.exe", L"Lumaret.exe", L"C:\\Lumaret"},
        // text before the first quote is dropped
        {L"start \"C:\\L\\L.exe\" \"%1\"", L"L.exe", L"C:\\L"},
        // empty quotes: empty program path
        {L"\"\" \"%1\"", L"", L""},
        // a trailing backslash leaves an empty file name
        {L"\"C:\\Lumaret\\\"", L"", L"C:\\Lumaret"},
        {L"\\Lumaret.exe", L"Lumaret.exe", L""},
    };
    for (const auto& c : cases) {
        const ProgramStart start = programFromStartCommand(c.command);
        EXPECT_EQ(start.file, c.file) << std::string(c.command.begin(), c.command.end());
        EXPECT_EQ(start.folder, c.folder) << std::string(c.command.begin(), c.command.end());
    }
}

std::vector<uint8_t> utf16le(const std::wstring& text, bool terminated) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

TEST(StartCommand, RegistryValueEndsAtItsNul) {
    auto bytes = utf16le(L"\"/x/y\" \"%1\"", true);
    bytes.insert(bytes.end(), {'g', 0, 'a', 0});  // what lies behind the NUL is not part of it
    EXPECT_EQ(startCommandFromRegistryValue(bytes.data(), static_cast<uint32_t>(bytes.size())), L"\"/x/y\" \"%1\"");
}

TEST(StartCommand, RegistryValueWithoutNulEndsWithTheDataRead) {
    // A full 260-byte buffer without a terminator, followed by bytes that
    // must never be read.
    std::vector<uint8_t> buffer = utf16le(std::wstring(130, L'A'), false);
    buffer.insert(buffer.end(), {'B', 0, 'C', 0});
    const std::wstring text = startCommandFromRegistryValue(buffer.data(), 260);
    EXPECT_EQ(text, std::wstring(130, L'A'));

    const std::vector<uint8_t> odd = {'a', 0, 'b'};
    EXPECT_EQ(startCommandFromRegistryValue(odd.data(), 3), L"a") << "a half code unit at the end is dropped";
    EXPECT_EQ(startCommandFromRegistryValue(nullptr, 0), L"");
}

TEST(StartCommand, RegistryValueKeepsNonAsciiUnits) {
    const auto bytes = utf16le(L"C:\\Pr\u00FCfung\\L.exe", true);
    EXPECT_EQ(startCommandFromRegistryValue(bytes.data(), static_cast<uint32_t>(bytes.size())),
              L"C:\\Pr\u00FCfung\\L.exe");
}

}  // namespace
