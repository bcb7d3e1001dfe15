// Opening a file stream by a UTF-16 path: the same file as the native name,
// and a failed stream for what is no file.
#include "platform/file_streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/common/utf16.h"
#include "tests/support/sandbox.h"

namespace {

TEST(PlatformFileStreams, OpensFilesOnlyAndFailsTheStreamOtherwise) {
    testsupport::Sandbox sandbox;
    const std::string name = "J\xC3\xBCrgen \xF0\x9F\x98\x80.machine";
    // The length of 22 keeps the NUL inside the content; the CR LF and the NUL must come back
    // unchanged, which a text-mode stream could alter.
    const std::string content("<machine>\r\n\0</machine>", 22);
    testsupport::writeFile(sandbox.root() / std::filesystem::u8path(name), content);
    const std::wstring folder = platform::utf8ToUtf16(sandbox.root().u8string());

    std::ifstream in;
    // The forward slash joins the UTF-16 folder and name, and the result must still reach the file
    // written through the UTF-8 path.
    ASSERT_TRUE(platform::openForReading(folder + L"/" + platform::utf8ToUtf16(name), in));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << "read in binary";

    struct Case {
        const char* name;
        std::wstring path;
    };
    const std::vector<Case> cases = {
        {"missing", folder + L"/missing.machine"},
        {"a folder", folder},
        {"lone surrogate", folder + L"/J" + wchar_t(0xD800) + L".machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ifstream stream;
        EXPECT_FALSE(platform::openForReading(c.path, stream));
        // A failed open must leave the stream failed and closed, so a caller that ignores the
        // return value still reads nothing.
        EXPECT_TRUE(stream.fail());
        EXPECT_FALSE(stream.is_open());
    }
}

}  // namespace
