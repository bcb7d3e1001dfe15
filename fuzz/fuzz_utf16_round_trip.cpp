// UTF-16 -> UTF-8 -> UTF-16 through the framework's converters. The input is
// read as little-endian code units: two bytes each, or, when the first byte is
// odd, four bytes each, so that values a 32-bit wchar_t holds beyond 0xFFFF
// are tried as well. Well-formed UTF-16 (every unit at most 0xFFFF, every
// surrogate in a high-low pair) must come back unit for unit; anything else
// must be refused with std::range_error("bad conversion") and nothing else.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "zova/util/utf.h"

namespace {

std::wstring unitsOf(const uint8_t* data, size_t size) {
    std::wstring units;
    if (size == 0) return units;
    const size_t width = (data[0] & 1) ? 4 : 2;
    for (size_t i = 1; i + width <= size; i += width) {
        uint32_t unit = 0;
        for (size_t k = 0; k < width; ++k) unit |= static_cast<uint32_t>(data[i + k]) << (8 * k);
        units.push_back(static_cast<wchar_t>(unit));
    }
    return units;
}

bool isHigh(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool isWellFormedUtf16(const std::wstring& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = static_cast<uint32_t>(units[i]);
        if (unit > 0xFFFF || isLow(unit)) return false;
        if (isHigh(unit)) {
            if (i + 1 >= units.size() || !isLow(static_cast<uint32_t>(units[i + 1]))) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring input = unitsOf(data, size);
    const bool wellFormed = isWellFormedUtf16(input);

    std::string utf8;
    try {
        utf8 = ZOVA::UTF16ToUTF8(input);
    } catch (const std::range_error& error) {
        FUZZ_CHECK(std::strcmp(error.what(), "bad conversion") == 0, "UTF-16 refused with another text");
        FUZZ_CHECK(!wellFormed, "well-formed UTF-16 refused");
        return 0;
    }
    FUZZ_CHECK(wellFormed, "malformed UTF-16 accepted");
    FUZZ_CHECK(utf8.size() <= input.size() * 3, "more than three UTF-8 bytes per UTF-16 unit");

    const std::wstring back = ZOVA::UTF8ToUTF16(utf8);
    FUZZ_CHECK(back == input, "UTF-16 round trip changed the text");
    return 0;
}
