// The UTF-16 check must agree with the converter: what it passes converts,
// what it refuses makes the converter throw.
#include "platform/common/utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each value is cast straight to wchar_t, so tests can build any unit sequence, invalid ones
// included, that a wide literal could not spell.
std::wstring units(std::initializer_list<uint32_t> values) {
    std::wstring text;
    for (const uint32_t value : values) text += static_cast<wchar_t>(value);
    return text;
}

TEST(Utf16, CheckAgreesWithTheConverter) {
    struct Case {
        const char* name;
        std::wstring text;
        bool valid;
        std::string utf8;  // when valid
    };
    // Valid cases are checked in both directions. 0xDBFF 0xDFFF is the highest pair and must
    // encode as F4 8F BF BF. The invalid cases cover a high surrogate without a low one, a low
    // surrogate without a high one, and a low before a high.
    const std::vector<Case> cases = {
        {"empty", L"", true, ""},
        {"ASCII", L"Lumaret", true, "Lumaret"},
        {"two and three bytes", units({0xFC, 0x6E29}), true, "\xC3\xBC\xE6\xB8\xA9"},
        {"surrogate pair", units({L'a', 0xD83D, 0xDE00}), true, "a\xF0\x9F\x98\x80"},
        {"highest code point", units({0xDBFF, 0xDFFF}), true, "\xF4\x8F\xBF\xBF"},
        {"high surrogate at the end", units({L'a', 0xD83D}), false, ""},
        {"high surrogate before a letter", units({0xD83D, L'a'}), false, ""},
        {"high surrogate before a unit above the lows", units({0xD83D, 0xE000}), false, ""},
        {"two high surrogates", units({0xD83D, 0xD83D}), false, ""},
        {"lone low surrogate", units({0xDE00, L'a'}), false, ""},
        {"reversed pair", units({0xDE00, 0xD83D}), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check takes a pointer and a unit count, so the empty case passes a count of 0.
        EXPECT_EQ(platform::isValidUtf16(c.text.data(), c.text.size()), c.valid);
        if (c.valid) {
            EXPECT_EQ(platform::utf16ToUtf8(c.text), c.utf8);
            EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.text);
        } else {
            EXPECT_THROW(platform::utf16ToUtf8(c.text), std::range_error);
        }
    }
#if WCHAR_MAX > 0xFFFF
    // A 32-bit wchar_t may hold a value no UTF-16 unit has.
    const std::wstring wide = units({L'a', 0x1F600});
    // 0x1F600 is a code point and no single unit, so both the check and the converter must refuse
    // it instead of encoding it.
    EXPECT_FALSE(platform::isValidUtf16(wide.data(), wide.size()));
    EXPECT_THROW(platform::utf16ToUtf8(wide), std::range_error);
#endif
}

}  // namespace
