// UTF-8 -> UTF-16 -> UTF-8 through the framework's converters. Well-formed
// UTF-8 (RFC 3629: shortest form, no surrogates, nothing above U+10FFFF) must
// come back byte for byte; anything else must be refused with
// std::range_error("bad conversion") and nothing else.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "zova/util/utf.h"

namespace {

// An independent reading of RFC 3629, table 3.7 of the Unicode standard.
bool isWellFormedUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b0 = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (b0 <= 0x7F) {
            ++i;
            continue;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 == 0xE0) {
            length = 3, low = 0xA0;
        } else if (b0 == 0xED) {
            length = 3, high = 0x9F;
        } else if (b0 >= 0xE1 && b0 <= 0xEF) {
            length = 3;
        } else if (b0 == 0xF0) {
            length = 4, low = 0x90;
        } else if (b0 == 0xF4) {
            length = 4, high = 0x8F;
        } else if (b0 >= 0xF1 && b0 <= 0xF3) {
            length = 4;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
        if (b1 < low || b1 > high) return false;
        for (size_t k = 2; k < length; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if (b < 0x80 || b > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzzsupport::bytesOf(data, size);
    const bool wellFormed = isWellFormedUtf8(input);

    std::wstring utf16;
    try {
        utf16 = ZOVA::UTF8ToUTF16(input);
    } catch (const std::range_error& error) {
        FUZZ_CHECK(std::strcmp(error.what(), "bad conversion") == 0, "UTF-8 refused with another text");
        FUZZ_CHECK(!wellFormed, "well-formed UTF-8 refused");
        return 0;
    }
    FUZZ_CHECK(wellFormed, "malformed UTF-8 accepted");
    FUZZ_CHECK(utf16.size() <= input.size(), "more UTF-16 units than UTF-8 bytes");
    for (const wchar_t unit : utf16)
        FUZZ_CHECK(static_cast<uint32_t>(unit) <= 0xFFFF, "a UTF-16 unit above 0xFFFF");

    // What UTF8ToUTF16 gives must always convert back.
    const std::string back = ZOVA::UTF16ToUTF8(utf16);
    FUZZ_CHECK(back == input, "UTF-8 round trip changed the text");
    return 0;
}
