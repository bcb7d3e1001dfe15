// normalizeUUIDString on any text, as a document attribute or a peer may carry
// one. The answer is either the 36-character lower-case 8-4-4-4-12 form of
// exactly the text's hex digits, or std::runtime_error naming the digits that
// remained; normalising an answer again changes nothing.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "zova/util/encodings.h"

namespace {

std::string lowerHexDigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c >= 'a' && c <= 'f') digits += c;
        else if (c >= 'A' && c <= 'F') digits += static_cast<char>(c - 'A' + 'a');
    }
    return digits;
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzsupport::bytesOf(data, size);
    const std::string digits = lowerHexDigitsOf(text);

    std::string uuid;
    try {
        uuid = ZOVA::normalizeUUIDString(text);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(digits.size() != 32, "32 hex digits refused");
        FUZZ_CHECK(std::string(error.what()) == "invalid uuid string " + digits,
                   "the error does not name the digits that remained");
        return 0;
    }
    FUZZ_CHECK(digits.size() == 32, "a UUID from other than 32 hex digits");
    FUZZ_CHECK(uuid.size() == 36, "a UUID of other than 36 characters");
    std::string withoutHyphens;
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            FUZZ_CHECK(uuid[i] == '-', "no hyphen where the groups meet");
        } else {
            FUZZ_CHECK(isLowerHex(uuid[i]), "a UUID character that is not a lower-case hex digit");
            withoutHyphens += uuid[i];
        }
    }
    FUZZ_CHECK(withoutHyphens == digits, "the UUID's digits are not the text's, in order");
    FUZZ_CHECK(ZOVA::normalizeUUIDString(uuid) == uuid, "normalising a UUID again changed it");
    return 0;
}
