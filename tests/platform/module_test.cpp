#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <dlfcn.h>

#include <cerrno>

#include "tests/support/sandbox.h"
#endif

namespace {

void functionInThisProgram() {}

// The full name of the module that holds this test, as the platform layer gives it.
std::wstring thisModuleName() {
    platform::ModuleHandle module = nullptr;
    EXPECT_TRUE(
        platform::getModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram), module));
    wchar_t buffer[260];
    const uint32_t length = platform::getModuleFileName(module, buffer, 260);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, 260u);
    return std::wstring(buffer, length < 260 ? length : 0);
}

TEST(Module, FindsTheFileOfTheModuleHoldingAnAddress) {
    const std::wstring name = thisModuleName();
    ASSERT_FALSE(name.empty());
    const std::filesystem::path path(name);
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    // Linked statically, so the module is this test program.
    EXPECT_EQ(path.stem(), "platform_test") << path;
#if !defined(_WIN32)
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe")) << path;
#endif
}

TEST(Module, SmallBufferIsFilledTerminatedAndReportsItsSize) {
    const std::wstring name = thisModuleName();
    ASSERT_GT(name.size(), 3u);
    platform::ModuleHandle module = nullptr;
    ASSERT_TRUE(
        platform::getModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram), module));
    wchar_t buffer[5] = {L'#', L'#', L'#', L'#', L'#'};
    EXPECT_EQ(platform::getModuleFileName(module, buffer, 4), 4u);
    EXPECT_EQ(std::wstring(buffer, 3), name.substr(0, 3));
    EXPECT_EQ(buffer[3], L'\0');
    EXPECT_EQ(buffer[4], L'#') << "written past the buffer";
}

TEST(Module, AnAddressOutsideEveryModuleFails) {
    int onTheStack = 0;
    platform::ModuleHandle module = nullptr;
    EXPECT_FALSE(platform::getModuleHandleFromAddress(&onTheStack, module));
    EXPECT_NE(platform::lastError(), 0u);
#if !defined(_WIN32)
    // On Windows a null address names the program itself.
    EXPECT_FALSE(platform::getModuleHandleFromAddress(nullptr, module));
#endif
}

TEST(Module, NullHandleNamesTheProgramItself) {
    wchar_t buffer[1024];
    const uint32_t length = platform::getModuleFileName(nullptr, buffer, 1024);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, 1024u);
    EXPECT_EQ(std::wstring(buffer, length), thisModuleName());
}

TEST(Module, NoBufferOrAHandleOfNoModuleGivesNothing) {
    platform::ModuleHandle module = nullptr;
    ASSERT_TRUE(
        platform::getModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram), module));
    wchar_t buffer[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(platform::getModuleFileName(module, buffer, 0), 0u);
    EXPECT_EQ(buffer[0], L'#');
#if !defined(_WIN32)
    EXPECT_EQ(platform::lastError(), static_cast<unsigned long>(EINVAL));
    EXPECT_EQ(platform::getModuleFileName(module, nullptr, 260), 0u);
    EXPECT_EQ(platform::lastError(), static_cast<unsigned long>(EINVAL));
    // The stack belongs to no module.
    int onTheStack = 0;
    EXPECT_EQ(platform::getModuleFileName(&onTheStack, buffer, 4), 0u);
    EXPECT_EQ(platform::lastError(), static_cast<unsigned long>(ENOENT));
    EXPECT_EQ(buffer[0], L'#');
#endif
}

#if !defined(_WIN32)
// A shared library loaded from a copy in the sandbox; unloaded when it goes.
class LoadedProbe {
public:
    explicit LoadedProbe(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(handle_, nullptr) << path << ": " << ::dlerror();
    }
    ~LoadedProbe() {
        if (handle_) ::dlclose(handle_);
    }
    LoadedProbe(const LoadedProbe&) = delete;
    LoadedProbe& operator=(const LoadedProbe&) = delete;

    // The handle of the module that holds the library's function.
    platform::ModuleHandle module() const {
        platform::ModuleHandle module = nullptr;
        const void* symbol = handle_ ? ::dlsym(handle_, "zovaModuleProbe") : nullptr;
        EXPECT_NE(symbol, nullptr);
        EXPECT_TRUE(platform::getModuleHandleFromAddress(symbol, module));
        return module;
    }

private:
    void* handle_;
};

// A library loaded by a relative path is still named by its full path.
TEST(Module, LibraryLoadedByARelativePathIsNamedByItsFullPath) {
    testsupport::Sandbox sandbox;
    const std::filesystem::path copy = sandbox.root() / "probe.so";
    std::filesystem::copy_file(ZOVA_MODULE_PROBE, copy);
    // With a slash, so that the loader takes it as a path, not a name to search.
    const std::string relative = "./" + std::filesystem::relative(copy).string();
    ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
    LoadedProbe probe(relative);
    wchar_t buffer[1024];
    const uint32_t length = platform::getModuleFileName(probe.module(), buffer, 1024);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, 1024u);
    const std::filesystem::path named(std::wstring(buffer, length));
    EXPECT_TRUE(named.is_absolute()) << named;
    EXPECT_EQ(named, std::filesystem::canonical(copy));
}

// A file name that is not UTF-8 has no UTF-16 form: nothing, rather than
// another name.
TEST(Module, LibraryWhoseFileNameIsNotTextHasNoName) {
    testsupport::Sandbox sandbox;
    const std::filesystem::path copy = sandbox.root() / "probe\xFF.so";
    std::filesystem::copy_file(ZOVA_MODULE_PROBE, copy);
    LoadedProbe probe(copy.string());
    wchar_t buffer[1024] = {L'#'};
    EXPECT_EQ(platform::getModuleFileName(probe.module(), buffer, 1024), 0u);
    EXPECT_EQ(platform::lastError(), static_cast<unsigned long>(EILSEQ));
    EXPECT_EQ(buffer[0], L'#');
}
#endif

}  // namespace
