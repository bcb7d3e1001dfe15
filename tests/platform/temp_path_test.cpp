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

std::wstring tempPath() {
    wchar_t buffer[300] = {0};
    const uint32_t length = platform::getTempPath(300, buffer);
    EXPECT_EQ(length, std::wstring(buffer).size());
    return buffer;
}

TEST(TempPath, VariablesAreTriedInTheWindowsOrderThenTmpdir) {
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
    sandbox.setEnv("TMP", std::string("/abc"));  // "/abc/": 5 units and a terminator
    std::vector<wchar_t> buffer(8, L'#');
    EXPECT_EQ(platform::getTempPath(5, buffer.data()), 6u);
    EXPECT_EQ(std::wstring(buffer.begin(), buffer.end()), std::wstring(8, L'#'));
    EXPECT_EQ(platform::getTempPath(0, nullptr), 6u);
    EXPECT_EQ(platform::getTempPath(6, buffer.data()), 5u);
    EXPECT_EQ(std::wstring(buffer.data()), L"/abc/");
}

}  // namespace
