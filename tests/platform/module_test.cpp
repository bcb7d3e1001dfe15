#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
