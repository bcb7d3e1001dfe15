/*
 * Tests the UTF-8/UTF-16 converters and the environment reader. Each valid pair in kValid must
 * convert both ways exactly, covering the edges of each encoded length and of the surrogate range.
 * Malformed input in either direction must throw std::range_error with the text 'bad conversion'.
 * The last test reads a variable set through the sandbox and expects an empty answer when it is
 * unset or not UTF-8.
 */
#include "zova/util/utf.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"
#include "zova/util/environment.h"

namespace {

struct Pair {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

// Each entry gives the same text as UTF-8 bytes and as UTF-16 units held in a std::wstring; code
// points above U+FFFF take two units.
const std::vector<Pair> kValid = {
    {"empty", "", L""},
    {"ascii", "Velmora Ostrel", L"Velmora Ostrel"},
    {"nul inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {"two bytes", "\xC3\xA4\xC3\xB6\xC3\xBC", {0x00E4, 0x00F6, 0x00FC}},
    {"two bytes lowest", "\xC2\x80", {0x0080}},
    {"three bytes", "\xE2\x82\xAC", {0x20AC}},
    {"three bytes lowest", "\xE0\xA0\x80", {0x0800}},
    {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
    {"first after surrogates", "\xEE\x80\x80", {0xE000}},
    {"BMP end", "\xEF\xBF\xBF", {0xFFFF}},
    {"astral lowest", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
    {"astral emoji", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
    {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", {L'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, L'z'}},
};

TEST(Utf, ConvertsBothWays) {
    for (const auto& pair : kValid) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(ZOVA::UTF8ToUTF16(pair.utf8), pair.utf16);
        EXPECT_EQ(ZOVA::UTF16ToUTF8(pair.utf16), pair.utf8);
    }
}

TEST(Utf, AstralCharacterIsTwoUnitsAndComesBackAsFourBytes) {
    const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E
    const std::wstring units = ZOVA::UTF8ToUTF16(clef);
    // One code point above U+FFFF becomes a high and a low surrogate, and converting back joins
    // them into four bytes.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(ZOVA::UTF16ToUTF8(units), clef);
}

void expectBadConversion(const std::function<void()>& convert) {
    try {
        convert();
        ADD_FAILURE() << "no exception";
    } catch (const std::range_error& error) {
        // The exact what() text is compared, so a range_error with another message fails.
        EXPECT_STREQ(error.what(), "bad conversion");
    }
}

TEST(Utf, MalformedUtf8Throws) {
    // Covers stray and missing continuation bytes, overlong forms, encoded surrogates, values
    // above U+10FFFF, lead bytes never valid in UTF-8, and sequences cut short at the end.
    const std::vector<std::pair<const char*, std::string>> malformed = {
        {"stray continuation", "a\x80"},
        {"overlong slash 2", "\xC0\xAF"},
        {"overlong C1", "\xC1\xBF"},
        {"overlong 3", "\xE0\x80\xAF"},
        {"overlong 4", "\xF0\x80\x80\xAF"},
        {"encoded high surrogate", "\xED\xA0\x80"},
        {"encoded low surrogate", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"byte F5", "\xF5\x80\x80\x80"},
        {"byte FF", "\xFF"},
        {"truncated 2", "\xC3"},
        {"truncated 3", "\xE2\x82"},
        {"truncated 4 at end", "ok\xF0\x9F\x98"},
        {"missing continuation", "\xE2\x41\x41"},
    };
    for (const auto& [name, bytes] : malformed) {
        SCOPED_TRACE(name);
        expectBadConversion([&] { ZOVA::UTF8ToUTF16(bytes); });
    }
}

TEST(Utf, MalformedUtf16Throws) {
    // A high surrogate must be followed directly by a low one, and a low surrogate may not stand
    // alone or come first.
    const std::vector<std::pair<const char*, std::wstring>> malformed = {
        {"lone high", {L'a', 0xD800}},   {"lone high before text", {0xD83D, L'x'}},
        {"lone low", {0xDE00}},          {"reversed pair", {0xDE00, 0xD83D}},
        {"two highs", {0xD83D, 0xD83D}},
    };
    for (const auto& [name, units] : malformed) {
        SCOPED_TRACE(name);
        expectBadConversion([&] { ZOVA::UTF16ToUTF8(units); });
    }
    if (sizeof(wchar_t) > 2) {
        // On Linux a wchar_t can hold more than a UTF-16 unit; that is not text.
        expectBadConversion([] { ZOVA::UTF16ToUTF8(std::wstring(1, static_cast<wchar_t>(0x1F600))); });
    }
}

TEST(Environment, ReadsUtf8ValuesAndAnswersEmptyWhenUnset) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("ZOVA_TEST_VALUE", std::string("C:\\Users\\J\xC3\xBCrgen \xF0\x9F\x98\x80"));
    EXPECT_EQ(ZOVA::readEnvironmentVariable("ZOVA_TEST_VALUE"), "C:\\Users\\J\xC3\xBCrgen \xF0\x9F\x98\x80");
    sandbox.setEnv("ZOVA_TEST_VALUE", std::nullopt);
    // Unset and non-UTF-8 values both read back as an empty string, the same as an empty value.
    EXPECT_EQ(ZOVA::readEnvironmentVariable("ZOVA_TEST_VALUE"), "");
    // A value that is not UTF-8 cannot be read as text.
    sandbox.setEnv("ZOVA_TEST_VALUE", std::string("bad\xFF"));
    EXPECT_EQ(ZOVA::readEnvironmentVariable("ZOVA_TEST_VALUE"), "");
}

}  // namespace
