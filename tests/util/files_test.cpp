/*
 * Tests the ZOVA file helpers: splitting a path into folder and name, finding the temporary folder
 * from TMP and TEMP, making unused temporary file names, and reading a whole file into a byte
 * buffer. The pure path functions are tested table-driven. The other tests run in FilesTest, whose
 * Sandbox supplies a root and a temp folder and sets or unsets variables through setEnv. Failures
 * go through expectRuntimeError, which requires a std::runtime_error with an exact message.
 */
#include "zova/util/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

// Runs the call and requires a std::runtime_error whose what() equals message exactly. If nothing
// is thrown, a failure is added; any other exception type propagates out of the test.
template <class Call>
void expectRuntimeError(Call call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

TEST(ExtractFilePath, FolderWithForwardSlashesWithoutTheLastOne) {
    // Both separators split the path, and the result uses '/'. The text after the last separator
    // is dropped along with that separator, so a separator at the start leaves an empty folder,
    // and 'a//b' loses only its last slash and becomes 'a/'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Users\\me\\Temp\\part.3mf", "C:/Users/me/Temp"},
        {"/tmp/Velmora/part.3mf", "/tmp/Velmora"},
        {"mixed\\and/slashes\\x", "mixed/and/slashes"},
        {"part.3mf", ""},
        {"", ""},
        {"/part.3mf", ""},
        {"\\part.3mf", ""},
        {"C:\\Temp\\", "C:/Temp"},
        {"a//b", "a/"},
    };
    for (const auto& [path, folder] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ZOVA::extractFilePath(path), folder);
    }
}

TEST(ExtractFileName, NameWithOrWithoutItsLastExtension) {
    struct Case {
        std::string path, withExtension, without;
    };
    // The name is whatever follows the last separator of either kind. Dropping the extension cuts
    // from the last dot of that name only: '.hidden' becomes empty, a dot in a folder name is
    // ignored, and 'trailing.' becomes 'trailing'.
    const std::vector<Case> cases = {
        {"C:\\Temp\\part.3mf", "part.3mf", "part"},
        {"/tmp/archive.tar.gz", "archive.tar.gz", "archive.tar"},
        {"/tmp/.hidden", ".hidden", ""},
        {"/tmp/my.folder/README", "README", "README"},
        {"C:\\my.folder\\", "", ""},
        {"name", "name", "name"},
        {"", "", ""},
        {"trailing.", "trailing.", "trailing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZOVA::extractFileName(c.path, true), c.withExtension);
        EXPECT_EQ(ZOVA::extractFileName(c.path, false), c.without);
    }
}

class FilesTest : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
};

// True only for a string that ends in exactly one '/' or '\\'; anything shorter than two
// characters is false.
bool endsInOneSeparator(const std::string& folder) {
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    return folder.size() >= 2 && isSeparator(folder.back()) && !isSeparator(folder[folder.size() - 2]);
}

TEST_F(FilesTest, UserTempPathIsTmpWithOneTrailingSeparator) {
    // As the system gives it back: Windows writes its own separators.
    for (const std::string& tmp : {sandbox.temp().string(), sandbox.temp().string() + "/"}) {
        SCOPED_TRACE(tmp);
        sandbox.setEnv("TMP", tmp);
        // With or without a trailing slash in TMP, the result ends in a single separator and names
        // the sandbox temp folder.
        const std::string folder = ZOVA::retrieveUserTempPath();
        EXPECT_TRUE(endsInOneSeparator(folder)) << folder;
        EXPECT_EQ(std::filesystem::u8path(folder).lexically_normal(),
                  (sandbox.temp() / "").lexically_normal());
#if !defined(_WIN32)
        // Outside Windows the value is TMP with one '/' added, so an existing trailing slash is
        // not doubled.
        EXPECT_EQ(folder, sandbox.temp().string() + "/");
#endif
    }
}

TEST_F(FilesTest, TheUsersTemporaryFolderIsTempWhileTheSystemsIsTmpFirst) {
    // Two folders set apart, as a user may have them: the user's files go
    // under TEMP, the system's temporary folder is TMP.
    const std::filesystem::path tmp = sandbox.root() / "tmp", temp = sandbox.root() / "temp";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(temp);
    struct Case {
        const char* what;
        std::optional<std::string> tmp, temp;
        std::filesystem::path expected;
    };
    // TEMP wins when it is set and non-empty; otherwise TMP is used. A trailing separator of
    // either kind is removed from the answer.
    const Case cases[] = {
        {"both set", tmp.u8string(), temp.u8string(), temp},
        {"TEMP unset", tmp.u8string(), std::nullopt, tmp},
        {"TEMP empty", tmp.u8string(), std::string(), tmp},
        {"TEMP unset, TMP with a separator", tmp.u8string() + "/", std::nullopt, tmp},
        {"TEMP unset, TMP with a Windows separator", tmp.u8string() + "\\", std::nullopt, tmp},
        {"TMP unset", std::nullopt, temp.u8string(), temp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.setEnv("TMP", c.tmp);
        sandbox.setEnv("TEMP", c.temp);
        const std::string folder = ZOVA::userTemporaryFolder();
        // This answer may be neither empty nor end in a separator, unlike retrieveUserTempPath,
        // which ends in one.
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder.back(), '/');
        EXPECT_NE(folder.back(), '\\');
        EXPECT_EQ(std::filesystem::u8path(folder).lexically_normal(), c.expected.lexically_normal());
    }
    sandbox.setEnv("TMP", tmp.u8string());
    sandbox.setEnv("TEMP", temp.u8string());
    // With both variables set, retrieveUserTempPath follows TMP rather than TEMP and adds a
    // separator.
    EXPECT_EQ(std::filesystem::u8path(ZOVA::retrieveUserTempPath()).lexically_normal(),
              (tmp / "").lexically_normal());
}

TEST_F(FilesTest, WithoutAnyTemporaryFolderTheUsersIsEmpty) {
#if defined(_WIN32)
    GTEST_SKIP() << "how long a temporary folder may be is for Windows to say";
#endif
    // TEMP unset and a TMP the system cannot hand out: "" rather than a
    // relative path that would land in the working folder.
    sandbox.setEnv("TEMP", std::nullopt);
    // A 301-character TMP is past the length limit tested below, so the system has no folder to
    // give.
    sandbox.setEnv("TMP", "/" + std::string(300, 'd'));
    EXPECT_EQ(ZOVA::userTemporaryFolder(), "");
}

TEST_F(FilesTest, TempFolderNameHasTheClassicLimit) {
#if defined(_WIN32)
    GTEST_SKIP() << "how long a temporary folder may be is for Windows to say";
#endif
    // 260 units hold 259 and the terminator; the folder gets a "/" appended.
    const std::vector<std::pair<size_t, bool>> cases = {{258, true}, {259, false}, {270, false}};
    for (const auto& [length, fits] : cases) {
        SCOPED_TRACE(length);
        const std::string tmp = "/" + std::string(length - 1, 'd');
        sandbox.setEnv("TMP", tmp);
        EXPECT_EQ(ZOVA::retrieveUserTempPath(), fits ? tmp + "/" : "");
        if (!fits) {
            // When the folder does not fit, retrieveUserTempPath gives '' and
            // findTemporaryFileName refuses to build a name on it.
            expectRuntimeError([] { ZOVA::findTemporaryFileName("x", "tmp", 5); },
                               "empty temporary file base path");
        }
    }
}

TEST_F(FilesTest, TemporaryNamesCarryPrefixUuidAndOneDottedExtension) {
    const std::string uuid = "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}";
    // Escapes regex metacharacters in the folder, such as dots and backslashes, so it is matched
    // literally.
    const std::string folder =
        std::regex_replace(ZOVA::retrieveUserTempPath(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    // A leading dot on the extension is not doubled, an empty extension adds no dot, and a
    // multi-part extension is kept whole.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"3mf", "\\.3mf"}, {".3mf", "\\.3mf"}, {"", ""}, {"tar.gz", "\\.tar\\.gz"}};
    for (const auto& [extension, ending] : cases) {
        SCOPED_TRACE(extension);
        const std::string name = ZOVA::findTemporaryFileName("export-", extension, 3);
        EXPECT_TRUE(std::regex_match(name, std::regex("^" + folder + "export-" + uuid + ending + "$")))
            << name;
        // The name must point at nothing that exists yet.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(name)));
    }
    // Two names built from the same empty prefix and extension must differ, since each carries a
    // fresh UUID.
    EXPECT_NE(ZOVA::findTemporaryFileName("", "", 1), ZOVA::findTemporaryFileName("", "", 1));
}

TEST_F(FilesTest, NoAttemptsMeansNoName) {
    // With zero attempts no candidate is tried, and the call throws instead of returning a name.
    expectRuntimeError([] { ZOVA::findTemporaryFileName("p", "x", 0); },
                       "could not create temporary file path");
}

TEST_F(FilesTest, LoadsExactlyTheFileBytes) {
    // The length 11 is given explicitly so the embedded NUL is kept. The bytes include 0xFF, CR LF
    // and 0x1A, which must all come back unchanged, and 100000 more bytes make the file far larger
    // than the starting buffer.
    std::string bytes("\0\x01\xFF\r\n\x1A text", 11);
    bytes += std::string(100000, 'z');
    const auto path = sandbox.root() / "data.bin";
    testsupport::writeFile(path, bytes);
    // The five 0xAA bytes must be replaced, not kept as a prefix.
    std::vector<uint8_t> buffer(5, 0xAA);
    ZOVA::loadFileIntoBuffer(path.string(), buffer);
    EXPECT_EQ(buffer, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    // A longer buffer shrinks to the file.
    buffer.assign(500000, 0xAA);
    ZOVA::loadFileIntoBuffer(path.string(), buffer);
    EXPECT_EQ(buffer.size(), bytes.size());
}

TEST_F(FilesTest, EmptyFileEmptiesTheBuffer) {
    const auto path = sandbox.root() / "empty";
    testsupport::writeFile(path, "");
    std::vector<uint8_t> buffer(16, 1);
    ZOVA::loadFileIntoBuffer(path.string(), buffer);
    // An empty file leaves the buffer empty rather than with the 16 bytes it held.
    EXPECT_TRUE(buffer.empty());
}

TEST_F(FilesTest, LoadsByAUtf8Path) {
    const std::string name = "J\xC3\xBCrgen \xF0\x9F\x98\x80.bin";
    testsupport::writeFile(sandbox.root() / std::filesystem::u8path(name), "abc");
    std::vector<uint8_t> buffer;
    // The path is handed over as UTF-8 text containing a two-byte and a four-byte character and
    // must still open the file.
    ZOVA::loadFileIntoBuffer(sandbox.root().string() + "/" + name, buffer);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST_F(FilesTest, FileThatCannotBeOpenedIsAReadErrorAndKeepsTheBuffer) {
    // Each path fails to open or to give a size: a missing file, a folder, a name that is not
    // UTF-8 and, on Linux, a proc file with no size.
    const std::vector<std::string> paths = {
        (sandbox.root() / "missing.bin").string(),
        sandbox.temp().string(),               // a folder
        sandbox.root().string() + "/bad\xFF",  // not UTF-8
#ifdef __linux__
        "/proc/version",  // its size cannot be told
#endif
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> buffer{1, 2, 3};
        expectRuntimeError([&] { ZOVA::loadFileIntoBuffer(path, buffer); }, "could not read file: " + path);
        // After these failures the buffer is left exactly as it was.
        EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3}));
    }
}

#ifdef __linux__
TEST_F(FilesTest, AFileShorterThanTheSizeItTellsIsAReadErrorWithWhatWasRead) {
    // The kernel tells a size of a page for this file and holds a line.
    const std::string path = "/sys/kernel/uevent_seqnum";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    std::vector<uint8_t> buffer{1, 2, 3};
    expectRuntimeError([&] { ZOVA::loadFileIntoBuffer(path, buffer); }, "could not read file: " + path);
    // Here the buffer is first sized to the reported size, so after the error it holds that many
    // bytes. They are the digits and newline that were read, followed by zeros where nothing
    // arrived.
    ASSERT_EQ(buffer.size(), std::filesystem::file_size(path));
    const auto lineEnd = std::find(buffer.begin(), buffer.end(), uint8_t{'\n'});
    ASSERT_NE(lineEnd, buffer.end());
    EXPECT_TRUE(std::all_of(buffer.begin(), lineEnd, [](uint8_t byte) { return byte >= '0' && byte <= '9'; }));
    EXPECT_TRUE(std::all_of(lineEnd + 1, buffer.end(), [](uint8_t byte) { return byte == 0; }));
}
#endif

}  // namespace
