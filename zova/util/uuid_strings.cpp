/*
 * Normalises UUID text to the lowercase 8-4-4-4-12 form and makes new UUIDs in that form from the
 * document-identity generator.
 */
#include <stdexcept>

#include "zova/core/document_identity.h"
#include "zova/util/encodings.h"

namespace ZOVA {

std::string normalizeUUIDString(std::string text) {
    std::string digits;
    digits.reserve(32);
    for (const char c : text) {
        // ASCII only: bytes of multi-byte characters are dropped, never folded.
        char lower = c;
        if (lower >= 'A' && lower <= 'Z') lower = static_cast<char>(lower - 'A' + 'a');
        // Hyphens, braces and any other non-hex characters are dropped, so "{ABCDEF01-...}" and
        // bare digits normalise alike.
        if ((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f')) digits += lower;
    }
    // Exactly 32 hex digits are required; the message shows the collected digits, not the input.
    if (digits.size() != 32) throw std::runtime_error("invalid uuid string " + digits);
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20, 12);
}

std::string createUUID() { return normalizeUUIDString(randomUUID()); }

}  // namespace ZOVA
