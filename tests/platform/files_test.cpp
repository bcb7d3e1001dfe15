/*
 * Tests the existence check and deletion by a wide path: a folder counts as existing but is never
 * deleted, a file is both, and a wide name must reach the same file a UTF-8 name wrote on disk.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/sandbox.h"

namespace {

// Widens each byte of the narrow path into one wide character, so it gives the same text only
// where the path is ASCII.
std::wstring wide(const std::filesystem::path& path) {
    const std::string text = path.string();
    return std::wstring(text.begin(), text.end());
}

TEST(PlatformFiles, ExistsAndDeleteWorkOnFilesNotFolders) {
    testsupport::Sandbox sandbox;
    const auto file = sandbox.root() / "x.machine";
    testsupport::writeFile(file, "<machine/>");
    EXPECT_TRUE(platform::pathFileExists(wide(file)));
    EXPECT_TRUE(platform::pathFileExists(wide(sandbox.temp())));
    EXPECT_FALSE(platform::deleteFile(wide(sandbox.temp())));
    EXPECT_TRUE(std::filesystem::exists(sandbox.temp()));

    EXPECT_TRUE(platform::deleteFile(wide(file)));
    EXPECT_FALSE(platform::pathFileExists(wide(file)));
    EXPECT_FALSE(platform::deleteFile(wide(file)));
    EXPECT_FALSE(platform::pathFileExists(L""));
}

TEST(PlatformFiles, UnicodePathsNameTheSameFile) {
    testsupport::Sandbox sandbox;
    const std::string name = "J\xC3\xBCrgen \xF0\x9F\x98\x80.machine";
    testsupport::writeFile(sandbox.root() / std::filesystem::u8path(name), "x");
    std::wstring path = wide(sandbox.root()) + L"/J";
    // 0xFC and the pair 0xD83D 0xDE00 are the UTF-16 forms of the two non-ASCII characters in the
    // UTF-8 name written above.
    path += {0xFC, L'r', L'g', L'e', L'n', L' ', 0xD83D, 0xDE00};
    path += L".machine";
    EXPECT_TRUE(platform::pathFileExists(path));
    EXPECT_TRUE(platform::deleteFile(path));
    // A lone surrogate names no file.
    EXPECT_FALSE(platform::pathFileExists(std::wstring(1, static_cast<wchar_t>(0xD800))));
}

#if !defined(_WIN32)
// A NUL would cut the name short at a file that is there. (The Windows calls
// take the name up to its NUL, as they are given it.)
TEST(PlatformFiles, PathWithANulNamesNoFile) {
    testsupport::Sandbox sandbox;
    const auto file = sandbox.root() / "x.machine";
    testsupport::writeFile(file, "<machine/>");
    std::wstring withNul = wide(file);
    // The text after the NUL must make the whole name miss, not fall back to the file named by the
    // part before it.
    withNul += L'\0';
    withNul += L"tail";
    EXPECT_FALSE(platform::pathFileExists(withNul));
    EXPECT_FALSE(platform::deleteFile(withNul));
    EXPECT_TRUE(std::filesystem::exists(file));
}
#endif

}  // namespace
