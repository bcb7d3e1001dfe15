/*
 * Percent-encodes text byte by byte in two forms. One keeps the URI reserved punctuation for
 * JavaScript, and the other keeps only the unreserved marks "-._~" for a URL component.
 */
#include <cstring>

#include "zova/util/encodings.h"

namespace ZOVA {

namespace {

bool isAsciiAlphanumeric(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Each byte separately; bytes of multi-byte characters always get "%XX".
std::string percentEncode(const std::string& text, const char* kept) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // strchr would match the terminating NUL of `kept`, so a zero byte is tested separately
        // and always becomes "%00".
        if (isAsciiAlphanumeric(byte) || (byte != 0 && std::strchr(kept, c))) {
            encoded += c;
        } else {
            encoded += '%';
            // The high and low nibbles pick uppercase digits; a space (0x20) in urlEncodeString
            // becomes "%20".
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace

std::string uriEncodeStringForJavaScript(const std::string& text) {
    return percentEncode(text, "!#$&'()*+,-./:;=?@_~");
}

std::string urlEncodeString(const std::string& text) { return percentEncode(text, "-._~"); }

}  // namespace ZOVA
