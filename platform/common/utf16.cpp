/*
 * Converts text between UTF-8 and UTF-16 code units, one code point at a time. Two decoders each
 * read one code point and return how many bytes or units it used, with 0 meaning malformed input.
 * On that 0 the converters throw through badConversion, while the validators return false, so both
 * reject the same input. UTF-16 output is encoded inline, with surrogate pairs for U+10000 and up;
 * UTF-8 output goes through appendUtf8. No state is kept between calls.
 */
#include "platform/common/utf16.h"

#include <cstdint>
#include <stdexcept>

namespace platform {

namespace {

[[noreturn]] void badConversion() { throw std::range_error("bad conversion"); }

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Only code points decodeUtf16 accepted arrive here, at most U+10FFFF. For example U+00E9 takes
// the two-byte branch: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives 0xA9.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// One code point of strict UTF-8 at `text`; its length in bytes, or 0 when
// the bytes there are malformed.
size_t decodeUtf8(const char* text, size_t remaining, char32_t& codePoint) {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length;
    char32_t minimum;
    // The lead byte fixes the length and keeps its payload bits. `minimum` is the smallest code
    // point that needs that length.
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Stray continuation byte, 0xC0/0xC1 (always overlong) or 0xF5 and up.
        return 0;
    }
    // This check comes before any continuation byte is read, so a sequence cut off at the end is
    // refused rather than read past.
    if (remaining < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[k]);
        if (!isContinuation(next)) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 builds 0, below 0x800), values past U+10FFFF (F4 90 80 80
    // builds 0x110000) and encoded surrogates (ED A0 80 builds 0xD800).
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// One code point of UTF-16 at `text`; its length in units, or 0 for a lone or
// reversed surrogate or a unit above 0xFFFF.
size_t decodeUtf16(const wchar_t* text, size_t remaining, char32_t& codePoint) {
    // Through uint32_t so that a (signed or 32-bit) wchar_t outside the
    // 16-bit range is caught rather than truncated.
    const uint32_t unit = static_cast<uint32_t>(text[0]);
    if (unit > 0xFFFF) return 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A high surrogate as the last unit has no partner.
        if (remaining < 2) return 0;
        const uint32_t low = static_cast<uint32_t>(text[1]);
        if (low < 0xDC00 || low > 0xDFFF) return 0;
        // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        return 2;
    }
    // A low surrogate with no high surrogate before it.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
    codePoint = unit;
    return 1;
}

}  // namespace

std::wstring utf8ToUtf16(const std::string& utf8) {
    std::wstring out;
    // No UTF-8 text has fewer bytes than its UTF-16 form has units, so this reserve is enough.
    out.reserve(utf8.size());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;) {
        char32_t codePoint;
        const size_t length = decodeUtf8(utf8.data() + i, size - i, codePoint);
        if (length == 0) badConversion();
        // Example: U+1F600 leaves offset 0xF600, which splits into D83D and DE00.
        if (codePoint >= 0x10000) {
            const char32_t offset = codePoint - 0x10000;
            out += static_cast<wchar_t>(0xD800 + (offset >> 10));
            out += static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        } else {
            out += static_cast<wchar_t>(codePoint);
        }
        i += length;
    }
    return out;
}

std::string utf16ToUtf8(const std::wstring& utf16) {
    std::string out;
    // Only a lower bound: any non-ASCII text grows the result past it.
    out.reserve(utf16.size());
    const size_t size = utf16.size();
    for (size_t i = 0; i < size;) {
        char32_t codePoint;
        const size_t length = decodeUtf16(utf16.data() + i, size - i, codePoint);
        if (length == 0) badConversion();
        appendUtf8(out, codePoint);
        i += length;
    }
    return out;
}

bool isValidUtf8(const char* text, size_t size) {
    for (size_t i = 0; i < size;) {
        // ASCII, by far the most common, skips the decoder.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t codePoint;
        const size_t length = decodeUtf8(text + i, size - i, codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

bool isValidUtf16(const wchar_t* text, size_t size) {
    for (size_t i = 0; i < size;) {
        char32_t codePoint;
        const size_t length = decodeUtf16(text + i, size - i, codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace platform
