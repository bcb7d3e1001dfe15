// Whole-file reads and writes and the log's append, as the add-in sees them on
// disk: what is created, what is refused, and what the file holds afterwards.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

#include "platform/environment.h"
#include "tests/support/sandbox.h"

namespace {

using testsupport::readFile;

platform::NativeString native(const std::filesystem::path& path) {
    platform::NativeString result;
    EXPECT_TRUE(platform::nativeFromUtf8(path.u8string(), result));
    return result;
}

#if defined(_WIN32)
const std::string kEnd = "\r\n";
#else
const std::string kEnd = "\n";
#endif

TEST(PlatformFileIO, AppendCreatesTheFileButNeverItsFolder) {
    testsupport::Sandbox sandbox;
    const auto file = sandbox.root() / "log.txt";
    EXPECT_TRUE(platform::appendText(native(file), "one\n", 4));
    EXPECT_TRUE(platform::appendText(native(file), "two\nthree\n", 10));
    EXPECT_EQ(readFile(file), "one" + kEnd + "two" + kEnd + "three" + kEnd);

    const auto inMissingFolder = sandbox.root() / "missing" / "log.txt";
    EXPECT_FALSE(platform::appendText(native(inMissingFolder), "lost\n", 5));
    EXPECT_FALSE(std::filesystem::exists(inMissingFolder.parent_path()));
    // A folder of the log's name is not written to.
    EXPECT_FALSE(platform::appendText(native(sandbox.temp()), "lost\n", 5));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.temp()));
}

TEST(PlatformFileIO, ReadingGivesExactlyTheFilesBytes) {
    testsupport::Sandbox sandbox;
    // Larger sizes than any buffer the reader might start with, and nothing.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{70000}}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
        const auto file = sandbox.root() / ("f" + std::to_string(size) + ".machine");
        testsupport::writeFile(file, bytes);
        std::vector<char> read(3, 'x');
        EXPECT_TRUE(platform::readWholeFile(native(file), read)) << size;
        EXPECT_EQ(std::string(read.begin(), read.end()), bytes) << size;
    }
}

TEST(PlatformFileIO, WhatCannotBeReadLeavesNothing) {
    testsupport::Sandbox sandbox;
    std::vector<char> read(3, 'x');
    EXPECT_FALSE(platform::readWholeFile(native(sandbox.root() / "missing.machine"), read));
    EXPECT_TRUE(read.empty());
    read.assign(3, 'x');
    EXPECT_FALSE(platform::readWholeFile(native(sandbox.temp()), read));
    EXPECT_TRUE(read.empty());
}

TEST(PlatformFileIO, WritingReplacesTheContentAndRemovingDeletesFilesOnly) {
    testsupport::Sandbox sandbox;
    const auto file = sandbox.root() / "m.machine";
    const std::string binary("a\nb\r\n\0c", 7);
    EXPECT_TRUE(platform::writeWholeFile(native(file), "longer content", 14));
    EXPECT_TRUE(platform::writeWholeFile(native(file), binary.data(), binary.size()));
    EXPECT_EQ(readFile(file), binary);
    EXPECT_FALSE(platform::writeWholeFile(native(sandbox.root() / "missing" / "m.machine"), "x", 1));

    EXPECT_FALSE(platform::removeFile(native(sandbox.temp())));
    EXPECT_TRUE(platform::removeFile(native(file)));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(platform::removeFile(native(file)));
}

TEST(PlatformFileIO, UnicodePathsNameTheSameFile) {
    testsupport::Sandbox sandbox;
    const std::string name = "J\xC3\xBCrgen \xF0\x9F\x98\x80.log";
    const auto file = sandbox.root() / std::filesystem::u8path(name);
    EXPECT_TRUE(platform::appendText(native(file), "x\n", 2));
    EXPECT_EQ(readFile(file), "x" + kEnd);
    // A path that is not UTF-8 has no native form.
    platform::NativeString ignored;
    EXPECT_FALSE(platform::nativeFromUtf8("bad \xC0\xAF path", ignored));
}

// The environment as the OS holds it: read as it stands, but a value that is
// not valid text reads as unset, as through the wide reader.
TEST(PlatformFileIO, NativeEnvironmentValues) {
    testsupport::Sandbox sandbox;
    platform::NativeString value;
    sandbox.setEnv("ZOVA_TEST_NATIVE", std::string("C:/Users/J\xC3\xBCrgen"));
    ASSERT_TRUE(platform::readEnvironmentNative("ZOVA_TEST_NATIVE", value));
    EXPECT_EQ(value, native(std::filesystem::u8path("C:/Users/J\xC3\xBCrgen")));
    std::string utf8;
    EXPECT_TRUE(platform::readEnvironmentUtf8("ZOVA_TEST_NATIVE", utf8));
    EXPECT_EQ(utf8, "C:/Users/J\xC3\xBCrgen");

    sandbox.setEnv("ZOVA_TEST_NATIVE", std::nullopt);
    EXPECT_FALSE(platform::readEnvironmentNative("ZOVA_TEST_NATIVE", value));
    EXPECT_FALSE(platform::readEnvironmentUtf8("ZOVA_TEST_NATIVE", utf8));
#if !defined(_WIN32)
    sandbox.setEnv("ZOVA_TEST_NATIVE", std::string("/home/\xFF"));
    EXPECT_FALSE(platform::readEnvironmentNative("ZOVA_TEST_NATIVE", value));
    EXPECT_FALSE(platform::readEnvironmentUtf8("ZOVA_TEST_NATIVE", utf8));
#endif
}

// A NUL inside the name would cut it short and name another file.
TEST(PlatformFileIO, PathWithANulNamesNoFile) {
    testsupport::Sandbox sandbox;
    const platform::NativeString cut = native(sandbox.root() / "log.txt");
    platform::NativeString withNul = cut;
    withNul += platform::NativeString(1, 0);
    withNul += native("tail");
    std::vector<char> read(3, 'x');
    EXPECT_FALSE(platform::appendText(withNul, "lost\n", 5));
    EXPECT_FALSE(platform::writeWholeFile(withNul, "lost", 4));
    EXPECT_FALSE(std::filesystem::exists(sandbox.root() / "log.txt"));

    testsupport::writeFile(sandbox.root() / "log.txt", "kept");
    EXPECT_FALSE(platform::readWholeFile(withNul, read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(platform::removeFile(withNul));
    EXPECT_EQ(readFile(sandbox.root() / "log.txt"), "kept");
}

#if !defined(_WIN32)
TEST(PlatformFileIO, WriteThatFailsOnTheDeviceIsReported) {
    // The device that is always full.
    EXPECT_FALSE(platform::appendText("/dev/full", "lost\n", 5));
    EXPECT_FALSE(platform::writeWholeFile("/dev/full", "lost", 4));
}

TEST(PlatformFileIO, ReadThatFailsLeavesNothing) {
    // Opens, but reading at offset 0 of this process's memory fails.
    std::vector<char> read(3, 'x');
    EXPECT_FALSE(platform::readWholeFile("/proc/self/mem", read));
    EXPECT_TRUE(read.empty());
}

// A pipe has no size to go by: everything is read up to its end, well past
// the first buffer.
TEST(PlatformFileIO, ReadsAPipeToItsEnd) {
    testsupport::Sandbox sandbox;
    const auto fifo = sandbox.root() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    std::thread writer([&] {
        // Blocks until the reader opens the other end.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0) break;
            done += static_cast<size_t>(written);
        }
        ::close(fd);
    });
    std::vector<char> read;
    const bool readIt = platform::readWholeFile(fifo.string(), read);
    EXPECT_TRUE(readIt);
    // Had the reader never opened the pipe, the writer would wait for one.
    const int release = readIt ? -1 : ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) ::close(release);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
}
#endif

}  // namespace
