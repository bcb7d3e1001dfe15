// Environment variables through the wide reader: a name or value that is not
// valid text reads as unset rather than as something else.
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

TEST(PlatformEnvironment, WideReaderGivesTextOrNothing) {
    testsupport::Sandbox sandbox;
    struct Case {
        const char* name;
        std::wstring variable;
        std::optional<std::string> stored;
        std::optional<std::wstring> read;
    };
    const std::vector<Case> cases = {
        {"text", L"ZOVA_TEST_WIDE", std::string("C:/Users/J\xC3\xBCrgen"),
         std::wstring(L"C:/Users/J\u00fcrgen")},
        {"unset", L"ZOVA_TEST_WIDE", std::nullopt, std::nullopt},
#if !defined(_WIN32)
        // Windows keeps no empty variables.
        {"empty", L"ZOVA_TEST_WIDE", std::string(), std::wstring()},
        {"value not UTF-8", L"ZOVA_TEST_WIDE", std::string("/home/\xFF"), std::nullopt},
#endif
        {"name not UTF-16", std::wstring(L"ZOVA_TEST_WIDE") + wchar_t(0xD800), std::string("x"),
         std::nullopt},
        {"name with '='", L"ZOVA_TEST_WIDE=x", std::string("x"), std::nullopt},
        {"no name", L"", std::string("x"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.setEnv("ZOVA_TEST_WIDE", c.stored);
        std::wstring value = L"before";
        EXPECT_EQ(platform::readEnvironmentW(c.variable, value), c.read.has_value());
        EXPECT_EQ(value, c.read.value_or(L"before"));
    }
}

#if !defined(_WIN32)
// A name the system cannot hold (empty, with "=", cut by a NUL or not text)
// is refused by every reader and writer, and nothing else is read or set.
TEST(PlatformEnvironment, NamesTheSystemCannotHoldAreRefused) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("ZOVA_TEST_BAD", std::string("bad"));
    sandbox.setEnv("ZOVA_TEST_BAD=X", std::nullopt);
    const std::vector<std::string> names = {"", "ZOVA_TEST_BAD=X", std::string("ZOVA_TEST_BAD\0X", 15)};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string value = "before";
        EXPECT_FALSE(platform::readEnvironmentA(name, value));
        EXPECT_FALSE(platform::readEnvironmentUtf8(name, value));
        if (name.find('\0') == std::string::npos) {
            platform::NativeString native;
            EXPECT_FALSE(platform::readEnvironmentNative(name.c_str(), native));
        }
        EXPECT_EQ(value, "before");
        EXPECT_FALSE(platform::setEnvironment(name, "set"));
        EXPECT_FALSE(platform::unsetEnvironment(name));
    }
    std::string value;
    EXPECT_FALSE(platform::readEnvironmentUtf8("ZOVA_TEST_\xFF", value));
    ASSERT_TRUE(platform::readEnvironmentA("ZOVA_TEST_BAD", value));
    EXPECT_EQ(value, "bad");
}
#endif

}  // namespace
