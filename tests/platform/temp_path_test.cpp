/*
 * Checks platform::getTempPath, which writes a temporary folder ending in a separator into a
 * wchar_t buffer and returns its length, or, if the buffer is too small, the size needed with the
 * terminator. On POSIX the folder comes from the first non-empty of TMP, TEMP, USERPROFILE and
 * TMPDIR, else /tmp, converted from UTF-8 to UTF-16.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/sandbox.h"

namespace {

struct TempCase {
    const char* name;
    std::optional<std::string> tmp, temp, userProfile, tmpDir;
    std::wstring expected;
};

// Checks that the returned count equals the text's length up to the NUL, so on success the
// terminator is not counted.
std::wstring tempPath() {
    wchar_t buffer[300] = {0};
    const uint32_t length = platform::getTempPath(300, buffer);
    EXPECT_EQ(length, std::wstring(buffer).size());
    return buffer;
}

TEST(TempPath, VariablesAreTriedInTheWindowsOrderThenTmpdir) {
#if defined(_WIN32)
    GTEST_SKIP() << "the order of the POSIX stand-in; Windows decides its own";
#endif
    // The last case spells its expected path in units: 0xFC for the two-byte UTF-8 letter and
    // 0xD83D 0xDE00 for the four-byte sequence. A separator is appended only where it is missing.
    const std::vector<TempCase> cases = {
        {"TMP first", "/t/tmp", "/t/temp", "/t/home", "/t/dir", L"/t/tmp/"},
        {"TEMP next", std::nullopt, "/t/temp", "/t/home", "/t/dir", L"/t/temp/"},
        {"USERPROFILE next", std::nullopt, std::nullopt, "/t/home", "/t/dir", L"/t/home/"},
        {"TMPDIR last", std::nullopt, std::nullopt, std::nullopt, "/t/dir/", L"/t/dir/"},
        {"empty counts as unset", "", "", "", "/t/dir", L"/t/dir/"},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, L"/tmp/"},
        {"separator kept", "/t/tmp/", std::nullopt, std::nullopt, std::nullopt, L"/t/tmp/"},
        {"non-ASCII",
         "/t/J\xC3\xBCrgen \xF0\x9F\x98\x80",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {L'/', L't', L'/', L'J', 0xFC, L'r', L'g', L'e', L'n', L' ', 0xD83D, 0xDE00, L'/'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Sandbox sandbox;
        sandbox.setEnv("TMP", c.tmp);
        sandbox.setEnv("TEMP", c.temp);
        sandbox.setEnv("USERPROFILE", c.userProfile);
        sandbox.setEnv("TMPDIR", c.tmpDir);
        EXPECT_EQ(tempPath(), c.expected);
    }
}

TEST(TempPath, TooSmallBufferGetsNothingAndTheNeededSize) {
    testsupport::Sandbox sandbox;
    const uint32_t needed = platform::getTempPath(0, nullptr);  // with the terminator
    ASSERT_GT(needed, 1u);
    std::vector<wchar_t> buffer(needed + 4, L'#');
    // needed - 1 units lack room only for the terminator, and the call returns needed again, the
    // same as the size query.
    EXPECT_EQ(platform::getTempPath(needed - 1, buffer.data()), needed);
    // No part of the folder name; Windows may clear what it was given.
    EXPECT_TRUE(buffer[0] == L'#' || buffer[0] == L'\0');
    // Indexes needed - 1 up to needed + 3, all 5 units, must still hold '#'.
    EXPECT_EQ(std::wstring(buffer.begin() + (needed - 1), buffer.end()), std::wstring(5, L'#'));

    EXPECT_EQ(platform::getTempPath(needed, buffer.data()), needed - 1);
    const std::wstring folder(buffer.data());
    EXPECT_EQ(folder.size(), needed - 1);
    EXPECT_TRUE(folder.back() == L'/' || folder.back() == L'\\') << "ends in a separator";
    // The folder's NUL sits at index needed - 1, so index needed must still hold its filler.
    EXPECT_EQ(buffer[needed], L'#') << "written past the terminator";
}

}  // namespace
