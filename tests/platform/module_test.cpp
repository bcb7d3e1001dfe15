#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

void functionInThisProgram() {}

TEST(Module, FindsTheFileOfTheModuleHoldingAnAddress) {
    platform::ModuleHandle module = nullptr;
    ASSERT_TRUE(
        platform::getModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram), module));
    wchar_t buffer[260];
    const uint32_t length = platform::getModuleFileName(module, buffer, 260);
    ASSERT_GT(length, 0u);
    const std::wstring name(buffer, length);
    const std::string narrow(name.begin(), name.end());
    EXPECT_EQ(std::filesystem::canonical(narrow), std::filesystem::canonical("/proc/self/exe"));
    EXPECT_EQ(narrow.front(), '/');
}

TEST(Module, SmallBufferIsFilledTerminatedAndReportsItsSize) {
    platform::ModuleHandle module = nullptr;
    ASSERT_TRUE(
        platform::getModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram), module));
    wchar_t buffer[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(platform::getModuleFileName(module, buffer, 4), 4u);
    EXPECT_EQ(buffer[0], L'/');
    EXPECT_EQ(buffer[3], L'\0');
    EXPECT_EQ(std::wstring(buffer).size(), 3u);
}

TEST(Module, AnAddressOutsideEveryModuleFails) {
    platform::ModuleHandle module = nullptr;
    EXPECT_FALSE(platform::getModuleHandleFromAddress(nullptr, module));
    EXPECT_NE(platform::lastError(), 0u);
}

}  // namespace
